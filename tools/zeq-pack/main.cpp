// zeq-pack: turns PNG frames, sprite sheets, 3D models, TrueType fonts,
// particle stages and Tiled maps into the engine's asset files, and tells what any asset
// file holds.
//
//   zeq-pack sprite OUT (--frame a.png ... | --sheet s.png --grid CxR [--count N])
//                   [--anim ANIM ...] [--embed [--depth 8|4|3]] [--size WxH]
//   zeq-pack mesh OUT MODEL [--scale S] [--anim ANIM ...]
//   zeq-pack font OUT FONT.ttf --height H [--chars RANGE] [--embed]
//   zeq-pack particle OUT --stages STAGES.json --texture PICTURE.png [--embed]
//   zeq-pack tiles OUT MAP.(tmx|tmj|json)[.gz] [--tileset-dir DIR]
//   zeq-pack info FILE
//
// ANIM is NAME:FIRST-LAST:INTERVAL:MODE[:PIXEL_STAGE[:VERTEX_STAGE]]
// (anim-option.h). A bad argument or input prints one line naming it and
// exits with status 2, leaving OUT as it was.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <iostream>
#include <sstream>
#include <string>

#include "anim-option.h"
#include "atomic-output.h"
#include "contained-run.h"
#include "core_zeq/asset-header.h"
#include "pack-error.h"
#include "pack-font.h"
#include "pack-info.h"
#include "pack-mesh.h"
#include "pack-particle.h"
#include "pack-sprite.h"
#include "pack-tiles.h"

namespace {

using namespace zeq_pack;

// The same text serves sprite and mesh. The mode names and the seconds come from the values the
// parser uses, so the help follows a change of either.
std::string animHelp() {
    std::ostringstream help;
    help << "NAME:FIRST-LAST:INTERVAL:MODE[:PIXEL_STAGE[:VERTEX_STAGE]], repeatable; INTERVAL in seconds per frame. "
         << "MODE: " << playModeNames()
         << ". A stage is a built-in stage by any of its names; its variables move from their defaults to their "
         << "maxima in " << kEffectSeconds << " s and back, over and over";
    return help.str();
}

// Binds the command's arguments to `options` by reference: CLI11 fills the members while
// app.parse() runs, so the structure must live until then, and a member whose option is not given
// keeps its initial value. The other add functions work alike. Only OUT is required at this stage;
// that --frame and --sheet are alternatives is not checked by the parser.
void addSpriteCommand(CLI::App& app, SPRITE_OPTIONS& options) {
    CLI::App* sprite = app.add_subcommand("sprite", "A sprite from PNG frames or a sprite sheet");
    sprite->add_option("OUT", options.out, "The asset file to write")->required();
    sprite->add_option("--frame", options.frames, "A PNG frame, repeatable, in order");
    sprite->add_option("--sheet", options.sheet, "A sprite sheet PNG, cut into cells row by row");
    sprite->add_option("--grid", options.grid, "CxR: the sheet's columns and rows");
    sprite->add_option("--count", options.count, "Only the first N cells of the sheet");
    sprite->add_option("--anim", options.anims, animHelp());
    sprite->add_flag("--embed", options.embed,
                     "Store the pictures in the asset; otherwise frames name their PNG file, to be found at run time");
    sprite->add_option("--depth", options.depth, "Bits per channel of embedded pictures: 8 (default), 4 or 3");
    sprite->add_option("--size", options.size, "WxH: the quad size; default each frame's pixel size");
}

// CLI11 fills positionals in the order they were added, so OUT has to be added before MODEL.
void addMeshCommand(CLI::App& app, MESH_OPTIONS& options) {
    CLI::App* mesh = app.add_subcommand("mesh", "A 3D mesh from a model file (OBJ, glTF 2.0, FBX, ...)");
    mesh->add_option("OUT", options.out, "The asset file to write")->required();
    mesh->add_option("MODEL", options.model, "The model to import")->required();
    mesh->add_option("--scale", options.scale, "Scale every position by S (default 1)");
    mesh->add_option("--anim", options.anims, animHelp());
}

// The default range in the help text is built from the engine's limits, so it stays in step with
// what parseLetterRange() accepts.
void addFontCommand(CLI::App& app, FONT_OPTIONS& options) {
    CLI::App* font = app.add_subcommand("font", "A font asset baked from a TrueType file as the engine bakes it");
    font->add_option("OUT", options.out, "The asset file to write")->required();
    font->add_option("FONT", options.trueType, "The TrueType file")->required();
    font->add_option("--height", options.height, "Letter height in pixels")->required();
    font->add_option("--chars", options.chars,
                     "The letters to keep, FIRST-LAST ranges or codes separated by commas, such as 32-126,160-254; "
                     "default every letter the engine bakes, " + kEveryBakedLetter);
    font->add_flag("--embed", options.embed, "Store the atlas in the asset; otherwise it is written beside OUT as "
                                             "OUT.png, to be found at run time");
}

void addParticleCommand(CLI::App& app, PARTICLE_OPTIONS& options) {
    CLI::App* particle = app.add_subcommand("particle", "A particle asset from a JSON file of stages and a picture");
    particle->add_option("OUT", options.out, "The asset file to write")->required();
    particle->add_option("--stages", options.stages,
                         "A JSON array of stages, one object each, keyed by the stage record's member names "
                         "(minOffsetPosition [x, y, z], minSpeed, totalParticle, growing, operatorShader, ...); a "
                         "member not given keeps its default")
        ->required();
    particle->add_option("--texture", options.texture, "The PNG picture every particle shows")->required();
    particle->add_flag("--embed", options.embed,
                       "Store the picture in the asset; otherwise it names the PNG file, to be found at run time");
}

// No check on disk is attached to MAP or --tileset-dir, so parsing accepts a path that does not
// exist.
void addTilesCommand(CLI::App& app, TILES_OPTIONS& options) {
    CLI::App* tiles = app.add_subcommand("tiles", "A tile map from a map made in the Tiled editor");
    tiles->add_option("OUT", options.out, "The asset file to write")->required();
    tiles->add_option("MAP", options.map, "The map: TMX or JSON, perhaps gzip-compressed (.tmx.gz)")->required();
    tiles->add_option("--tileset-dir", options.tilesetDir,
                      "Where external tilesets and their pictures are looked for when they are not next to the file "
                      "that names them");
}

// What was kept only in part, one line each.
void printNotes(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) std::printf("note: %s\n", note.c_str());
}

// Writes the asset (with the atlas it names, when that is a file of its
// own) and says in one line what went where.
void write(const std::string& out, const asset_writer::ASSET& asset, const ATLAS_FILE* atlas = nullptr) {
    // The whole asset is built in memory first, so one that cannot be encoded throws before any
    // file is touched.
    asset_writer::BYTES bytes;
    std::string error;
    if (!asset_writer::fileBytes(asset, {}, bytes, error)) throw PACK_ERROR(out, error);
    if (atlas) {
        // One call stages both files before either is renamed, and the atlas goes first, so the
        // new asset never appears ahead of the picture it names.
        writeAtomically({{atlas->path, &atlas->png}, {out, &bytes}});
        std::printf("wrote %s: atlas, %zu bytes\n", atlas->path.c_str(), atlas->png.size());
    } else {
        writeAtomically(out, bytes);
    }
    // The kind printed is looked up from the finished header, not from the command that was given;
    // it starts as unknown so that it has a defined value whatever the lookup does.
    util::TYPE_MESH kind = util::TYPE_MESH_UNKNOWN;
    util::typeMeshOfTypeFile(asset.header.typeFile, kind);
    std::printf("wrote %s: %s, %zu frame%s, %zu animation%s, %zu bytes\n", out.c_str(), util::typeMeshName(kind),
                asset.frames.size(), asset.frames.size() == 1 ? "" : "s", asset.animations.size(),
                asset.animations.size() == 1 ? "" : "s", bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app(
        "Turns PNG frames, sprite sheets, 3D models, TrueType fonts, particle stages and Tiled maps into asset files "
        "of the engine, and tells what an asset file holds.");
    // A run without a command is let through here so that the message further down can answer it
    // in one line; two commands are a parse error.
    app.require_subcommand(0, 1);
    // CLI11 keeps references to these, so they are declared before parsing and live to the end of
    // main(). Only the structure of the chosen command is read afterwards.
    SPRITE_OPTIONS sprite;
    MESH_OPTIONS mesh;
    FONT_OPTIONS font;
    PARTICLE_OPTIONS particle;
    TILES_OPTIONS tiles;
    std::string infoFile;
    addSpriteCommand(app, sprite);
    addMeshCommand(app, mesh);
    addFontCommand(app, font);
    addParticleCommand(app, particle);
    addTilesCommand(app, tiles);
    CLI::App* info = app.add_subcommand("info", "What an asset file holds");
    info->add_option("FILE", infoFile, "The asset file")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help as an exception too, with exit code 0; app.exit() then prints the
        // help and gives the status.
        if (e.get_exit_code() == 0) return app.exit(e);  // --help
        std::fprintf(stderr, "zeq-pack: %s\n", e.what());
        return kExitFailure;
    }
    if (app.get_subcommands().empty()) {
        std::fprintf(stderr, "zeq-pack: give a command: sprite, mesh, font, particle, tiles or info (--help tells more)\n");
        return kExitFailure;
    }
    try {
        // At most one command was accepted, so at most one of these tests holds. Each packer
        // returns its asset before write() starts, so a throw from a packer comes before OUT is
        // touched.
        if (app.got_subcommand("sprite")) write(sprite.out, packSprite(sprite));
        if (app.got_subcommand("mesh")) write(mesh.out, packMesh(mesh));
        if (app.got_subcommand("particle")) write(particle.out, packParticle(particle));
        if (app.got_subcommand("tiles")) {
            const TILED_IMPORT imported = packTiles(tiles);
            // The notes come out before the asset is written, so they are printed even when
            // writing fails.
            printNotes(imported.notes);
            write(tiles.out, imported.asset);
        }
        // The font is baked and also written in the child process: the parent gets only an exit
        // status, not the pack, and returns that status as its own.
        if (app.got_subcommand("font"))
            return runContained(
                [&font] {
                    // `pack` must outlive write(), which gets a pointer into it. The pointer is
                    // null when the pack holds no atlas, and then only the asset is written.
                    const FONT_PACK pack = packFont(font);
                    write(font.out, pack.asset, pack.atlas ? &*pack.atlas : nullptr);
                },
                font.trueType, "baking it broke off: the TrueType file is damaged");
        if (app.got_subcommand("info")) printInfo(infoFile, std::cout);
    } catch (const std::exception& e) {  // PACK_ERROR, or the system running out of something
        // A PACK_ERROR from runContained() itself, such as after a failed fork(), ends here as
        // well; one thrown by the font work is printed in the child in the same form.
        std::fprintf(stderr, "zeq-pack: %s\n", e.what());
        return kExitFailure;
    }
    return 0;
}
