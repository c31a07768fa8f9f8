// zeq-view: an asset, image, GIF frame or TrueType font rendered to a PNG
// by the engine, headless. Artists check an asset without a phone; tests
// make pictures of what the engine draws. A bad argument or file ends the
// run with one line on stderr and exit status 2, before any output exists.
#include <filesystem>
#include <iostream>

#include "core_zeq/desktop/headless-gl.h"
#include "engine-log.h"
#include "input-kind.h"
#include "render-view.h"
#include "view-error.h"
#include "view-request.h"

namespace {

constexpr const char* kToolName = "zeq-view: ";

// Checked before rendering, so that a picture is never made for nowhere.
void checkOutputFolder(const std::string& output) {
    const std::filesystem::path folder = std::filesystem::absolute(output).parent_path();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        throw zeq_view::badInput("-o " + output, "folder " + folder.string() + " does not exist");
}

int run(int argc, char** argv) {
    const std::optional<zeq_view::VIEW_REQUEST> request = zeq_view::parseViewRequest(argc, argv);
    if (!request) return 0;
    checkOutputFolder(request->output);
    const zeq_view::INPUT_KIND kind = zeq_view::classifyInput(request->file);
    zeq_view::ENGINE_LOG log;
    std::vector<std::string> warnings;
    const std::vector<std::uint8_t> pixels = zeq_view::renderView(*request, kind, log, warnings);
    log.passProblemsOn();
    for (const std::string& warning : warnings) std::cerr << kToolName << "warning: " << warning << '\n';
    std::string error;
    if (!zeq_desktop::writePng(request->output, pixels, request->width, request->height, error))
        throw zeq_view::badInput("-o " + request->output, error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const zeq_view::VIEW_ERROR& error) {
        std::cerr << kToolName << error.what() << '\n';
        return error.exitCode;
    }
}
