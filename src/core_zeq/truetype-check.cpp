/*
 * Walks the bytes of a TrueType font and refuses it at the first thing that would send
 * stb_truetype out of range or into an assertion. acceptFont runs one FONT_CHECK over the caller's
 * buffer, and its readers share what earlier ones stored: the table count first, then offset
 * width, glyph count and glyph starts. Outlines are measured by recursion through composites, with
 * the result kept per glyph so that shared components are read once. The character map comes last
 * and is held against the glyph count. A refusal leaves one message in the caller's string;
 * acceptance leaves that string untouched.
 */
#include "core_zeq/truetype-check.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <vector>

namespace zeq {
namespace truetype_check {

namespace {

// The sfnt header and its table records.
constexpr std::uint32_t kTrueType1 = 0x00010000;
constexpr std::uint32_t kTrueTypeApple = 0x74727565;  // "true"
constexpr std::uint32_t kOpenTypeCff = 0x4F54544F;    // "OTTO"
constexpr std::uint32_t kCollection = 0x74746366;     // "ttcf"
// The table count sits at byte 4 and the records begin at byte 12, 16 bytes each. Offset and
// length are at 8 and 12 within a record, after its tag.
constexpr std::size_t kTableCountAt = 4;
constexpr std::size_t kDirectoryAt = 12;
constexpr std::size_t kRecordSize = 16;
constexpr std::size_t kRecordOffsetAt = 8;
constexpr std::size_t kRecordLengthAt = 12;
constexpr std::size_t kTagLength = 4;

// Fields stb_truetype reads, and the length each table needs to hold them.
constexpr std::size_t kIndexToLocFormatAt = 50;  // head
constexpr std::size_t kHeadLength = 54;
constexpr std::size_t kAscentAt = 4;             // hhea
constexpr std::size_t kDescentAt = 6;
constexpr std::size_t kLongMetricsAt = 34;
// The last field read starts at 34 and takes two bytes, hence 36; the 6 of maxp comes about the
// same way.
constexpr std::size_t kHheaLength = 36;
constexpr std::size_t kNumGlyphsAt = 4;          // maxp
constexpr std::size_t kMaxpLength = 6;
constexpr std::size_t kLongMetricBytes = 4;      // hmtx: advance and bearing
constexpr std::size_t kBearingBytes = 2;         // hmtx: bearing alone

// Glyphs.
constexpr std::size_t kGlyphHeader = 10;  // contour count and box
constexpr std::uint8_t kOnCurve = 0x01;
constexpr std::uint8_t kShortX = 0x02;
constexpr std::uint8_t kShortY = 0x04;
constexpr std::uint8_t kRepeat = 0x08;
// This bit has two meanings. With the short bit set it is the sign of the stored byte, set for
// positive; without the short bit it says the coordinate repeats and no bytes are stored.
constexpr std::uint8_t kSameOrPositiveX = 0x10;
constexpr std::uint8_t kSameOrPositiveY = 0x20;
// From here on the bits belong to a component's 16-bit flag word, not to a point's flag byte.
constexpr std::uint16_t kWordArguments = 0x0001;
constexpr std::uint16_t kArgumentsAreOffsets = 0x0002;
constexpr std::uint16_t kOneScale = 0x0008;
constexpr std::uint16_t kMoreComponents = 0x0020;
constexpr std::uint16_t kTwoScales = 0x0040;
constexpr std::uint16_t kTwoByTwo = 0x0080;
// Scales are signed words with 14 fraction bits: 16384 stands for 1.0 and 8192 for 0.5.
constexpr double kF2Dot14 = 16384.0;
// A composite's points are turned into 16-bit coordinates; one unit of room
// keeps float rounding from crossing the limit.
constexpr double kCoordinateLimit = 32766.0;
// How far a glyph's points may stray from the box its header claims: some
// units, and a share of the box's larger side.
constexpr double kBoxSlackUnits = 64.0;
// A divisor, so the share is a quarter of the larger side.
constexpr double kBoxSlackShare = 4.0;

// cmap: the encoding records stb takes (the last of them wins) and the
// subtable formats it reads.
constexpr std::uint16_t kPlatformUnicode = 0;
constexpr std::uint16_t kPlatformMicrosoft = 3;
constexpr std::uint16_t kMicrosoftBmp = 1;
constexpr std::uint16_t kMicrosoftFull = 10;
constexpr std::size_t kEncodingRecord = 8;
constexpr std::size_t kByteMapHeader = 6;
constexpr std::size_t kSegmentHeader = 14;
constexpr std::size_t kTrimmedHeader = 10;
constexpr std::size_t kGroupHeader = 16;
constexpr std::size_t kGroupSize = 12;
constexpr unsigned kSearchHalvings = 16;  // a 16-bit search range is spent after 16 halvings
// Disjoint ranges of 16-bit codes cover at most this many codes.
constexpr std::uint32_t kCodeSpace = 0x10000;
constexpr std::uint32_t kLastCode = 0x10FFFF;

// A byte range whose offset counts from the start of the file. It also describes a single glyph or
// a cmap subtable, so that inside() can bound those too.
struct TABLE {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// A glyph's outline as stb_truetype will build it: its points and contours
// (components counted in), how deeply its components nest, and the box its
// points really cover, which need not be the box its header claims.
struct OUTLINE {
    // Set once the glyph has been read with its components; later visits return at once.
    bool known = false;
    // Set while the glyph is being read. Meeting it again in that state means the glyph is among
    // its own components.
    bool visiting = false;
    std::uint32_t points = 0;
    std::uint32_t contours = 0;
    // 0 for a simple glyph; a composite is one more than its deepest component.
    unsigned depth = 0;
    // While true, the box below holds no measurement and must not be used.
    bool empty = true;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;

    // The first point sets both sides of the box, so the zeros it starts with do not pull it
    // towards the origin. Points (100, 50) and (300, 20) give 100 to 300 by 20 to 50.
    void cover(double x, double y) {
        if (empty) {
            xMin = xMax = x;
            yMin = yMax = y;
            empty = false;
            return;
        }
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
};

// One component's placement as stb_truetype applies it: the 2x2 matrix and
// offset, each result then multiplied by the length of its matrix column.
struct PLACEMENT {
    // The defaults leave a point where it is, which is what a component without scale or offset
    // needs.
    double a = 1, b = 0, c = 0, d = 1, dx = 0, dy = 0;

    // The length factor applies to the offset as well. With a = d = 0.5, b = c = 0 and dx = 10, x
    // = 100 becomes 0.5 * (50 + 10) = 30, not 60.
    void apply(double x, double y, double* outX, double* outY) const {
        const double m = std::sqrt(a * a + b * b);
        const double n = std::sqrt(c * c + d * d);
        *outX = m * (a * x + c * y + dx);
        *outY = n * (b * x + d * y + dy);
    }
};

// One pass over one font. It keeps a pointer to the bytes and a reference to the message string,
// so both must outlive it.
class FONT_CHECK {
public:
    FONT_CHECK(const unsigned char* bytes, std::size_t size, std::string& fault)
        : bytes_(bytes), size_(size), fault_(fault) {}

    // The order matters: readHead and readMaxp supply the entry width and glyph count for
    // readLoca, readHhea the metric count for readHmtx, and readLoca the glyph starts for
    // readGlyphs. The chain stops at the first failure, so no reader runs on values that were not
    // established.
    bool run() {
        return readDirectory() && readHead() && readMaxp() && readHhea() && readHmtx() && readLoca() &&
               readGlyphs() && readCmap();
    }

private:
    // Whether `count` bytes from `at` lie inside `table`; offsets relative to it.
    static bool inside(const TABLE& table, std::uint64_t at, std::uint64_t count) {
        // Testing `at` first keeps the unsigned subtraction from wrapping. With length 10, at 8
        // and count 4 the test is 4 <= 2 and fails; at 12 fails before 10 - 12 is computed.
        return at <= table.length && count <= table.length - at;
    }
    // These readers take offsets from the start of the file and test nothing. The caller must have
    // shown the bytes are there, through inside(), find() or the directory checks.
    std::uint8_t u8(std::size_t at) const { return bytes_[at]; }
    // Font numbers are stored high byte first, whatever the byte order of the device.
    std::uint16_t u16(std::size_t at) const {
        return static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1]);
    }
    std::int16_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) const {
        return static_cast<std::uint32_t>(u16(at)) << 16 | u16(at + 2);
    }

    // Returns false so that a reader can report and leave in one statement. Text over 255
    // characters is cut. The attribute counts the hidden `this` as argument 1, so the format is
    // argument 3.
    bool fail(const char* table, const char* format, ...) __attribute__((format(printf, 3, 4))) {
        char text[256];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof(text), format, arguments);
        va_end(arguments);
        fault_ = std::string(table) + ": " + text;
        return false;
    }

    // Once this has passed, each record and the range it names lie inside the file, so find() has
    // only the table's position after the directory and its minimum length left to test.
    bool readDirectory() {
        const char* directory = "table directory";
        if (size_ > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            return fail(directory, "the file is larger than stb_truetype's offsets reach");
        // A file under four bytes gets version 0, which matches no known value and ends as "not a
        // TrueType font".
        const std::uint32_t version = size_ >= kTagLength ? u32(0) : 0;
        if (version == kCollection) return fail(directory, "a font collection, not a single font");
        if (version == kOpenTypeCff) return fail(directory, "outlines in CFF, not TrueType glyphs");
        if (version != kTrueType1 && version != kTrueTypeApple) return fail(directory, "not a TrueType font");
        if (size_ < kDirectoryAt) return fail(directory, "the file is shorter than the font header");
        tableCount_ = u16(kTableCountAt);
        // Ten tables, for example, need 12 + 160 = 172 bytes.
        if (kDirectoryAt + kRecordSize * tableCount_ > size_)
            return fail(directory, "%zu table records do not fit in the file", tableCount_);
        for (std::size_t t = 0; t < tableCount_; ++t) {
            const std::size_t record = kDirectoryAt + t * kRecordSize;
            // The sum is taken in 64 bits. In 32 bits an offset of 0xFFFFFFF0 with length 0x20
            // would wrap to 0x10 and pass.
            const std::uint64_t end = std::uint64_t{u32(record + kRecordOffsetAt)} + u32(record + kRecordLengthAt);
            if (end > size_) return fail(tableName(record).c_str(), "lies past the end of the file");
        }
        return true;
    }

    // "table 'glyf'", with bytes that are not printable shown as '?'.
    std::string tableName(std::size_t record) const {
        // The tag is raw file data and goes into a message, hence the substitution of unprintable
        // bytes.
        std::string tag;
        for (std::size_t i = 0; i < kTagLength; ++i) {
            const unsigned char c = bytes_[record + i];
            tag += c >= ' ' && c <= '~' ? static_cast<char>(c) : '?';
        }
        return "table '" + tag + "'";
    }

    // The first record with this tag, as stb_truetype finds it.
    bool find(const char* tag, const char* name, std::size_t least, TABLE* table) {
        // The first match decides: it passes the tests below or fails the font, and a second
        // record with the same tag is not looked at.
        for (std::size_t t = 0; t < tableCount_; ++t) {
            const std::size_t record = kDirectoryAt + t * kRecordSize;
            if (!std::equal(tag, tag + kTagLength, bytes_ + record)) continue;
            table->offset = u32(record + kRecordOffsetAt);
            table->length = u32(record + kRecordLengthAt);
            // stb_truetype takes offset 0 for a missing table: with 'maxp'
            // missing it allows 65535 glyphs, with 'glyf' it reads CFF.
            if (table->offset < kDirectoryAt + kRecordSize * tableCount_)
                return fail(name, "lies inside the table directory");
            if (table->length < least)
                return fail(name, "%zu bytes, fewer than the %zu it needs", table->length, least);
            return true;
        }
        return fail(name, "missing");
    }

    bool readHead() {
        if (!find("head", kHead, kHeadLength, &head_)) return false;
        // Decides the width of a loca entry: format 1 uses four bytes, format 0 two.
        longOffsets_ = u16(head_.offset + kIndexToLocFormatAt) == 1;
        if (u16(head_.offset + kIndexToLocFormatAt) > 1)
            return fail(kHead, "unknown glyph offset format %u", u16(head_.offset + kIndexToLocFormatAt));
        return true;
    }

    bool readMaxp() {
        if (!find("maxp", kMaxp, kMaxpLength, &maxp_)) return false;
        glyphCount_ = u16(maxp_.offset + kNumGlyphsAt);
        // From here on the count is between 1 and 65535. It sizes loca, hmtx and the outline list,
        // and bounds the glyph numbers in composites and cmap.
        if (glyphCount_ == 0) return fail(kMaxp, "the font has no glyphs");
        return true;
    }

    // The bake scales by the line height, ascent minus descent.
    bool readHhea() {
        if (!find("hhea", kHhea, kHheaLength, &hhea_)) return false;
        // Descent is normally negative: ascent 800 and descent -200 give 1000. Zero would make the
        // bake divide by zero, and a negative height would flip its scale.
        const int lineHeight = s16(hhea_.offset + kAscentAt) - s16(hhea_.offset + kDescentAt);
        if (lineHeight <= 0) return fail(kHhea, "ascent minus descent is %d, not a line height", lineHeight);
        longMetrics_ = u16(hhea_.offset + kLongMetricsAt);
        // Glyphs beyond the long metrics take their advance from the last long one, so there has
        // to be at least one.
        if (longMetrics_ == 0) return fail(kHhea, "no horizontal metrics");
        return true;
    }

    // Glyphs past the long metrics repeat the last advance and keep a bearing of their own.
    bool readHmtx() {
        // A font may state more long metrics than glyphs; without the minimum, the subtraction
        // below would wrap. With 100 glyphs and 40 long metrics the table needs 4 * 40 + 2 * 60 =
        // 280 bytes.
        const std::size_t longOnes = std::min(longMetrics_, glyphCount_);
        const std::size_t need = kLongMetricBytes * longOnes + kBearingBytes * (glyphCount_ - longOnes);
        return find("hmtx", kHmtx, need, &hmtx_);
    }

    bool readLoca() {
        // Short entries hold half the offset, so a stored 150 means byte 300. There is one entry
        // more than there are glyphs, because a glyph ends where the next one starts.
        const std::size_t entry = longOffsets_ ? 4 : 2;
        if (!find("loca", kLoca, entry * (glyphCount_ + 1), &loca_)) return false;
        // No minimum length here; the last loca entry is compared with the table's length further
        // down.
        if (!find("glyf", kGlyf, 0, &glyf_)) return false;
        glyphStart_.resize(glyphCount_ + 1);
        for (std::size_t g = 0; g <= glyphCount_; ++g) {
            const std::size_t at = loca_.offset + g * entry;
            glyphStart_[g] = longOffsets_ ? u32(at) : std::size_t{u16(at)} * 2;
            // Ordered starts keep the length subtraction in readGlyph from wrapping. Equal starts
            // are allowed and mean a blank glyph.
            if (g > 0 && glyphStart_[g] < glyphStart_[g - 1])
                return fail(kLoca, "glyph %zu starts before glyph %zu", g, g - 1);
        }
        // Because the starts do not decrease, testing the last one bounds all the glyphs.
        if (glyphStart_[glyphCount_] > glyf_.length)
            return fail(kLoca, "glyphs end at %zu, past the %zu bytes of 'glyf'", glyphStart_[glyphCount_],
                        glyf_.length);
        return true;
    }

    bool readGlyphs() {
        // Sized once, before any recursion: the readers hold references into this vector across
        // nested calls, and a resize would leave them dangling.
        outlines_.assign(glyphCount_, OUTLINE());
        // Glyphs that no character maps to are read as well, since a composite may name them.
        for (std::size_t g = 0; g < glyphCount_; ++g)
            if (!readGlyph(g, 0)) return false;
        return true;
    }

    // `level`: how many composites above this glyph are being read.
    bool readGlyph(std::size_t g, unsigned level) {
        OUTLINE& outline = outlines_[g];
        if (outline.known) return true;
        if (outline.visiting) return fail(kGlyf, "glyph %zu contains itself", g);
        // Bounds the recursion itself on the way down. Glyphs already known return before this
        // test, so readCompositeGlyph tests their stored depth separately.
        if (level > kMaxCompositeDepth) return fail(kGlyf, "components nest deeper than %u", kMaxCompositeDepth);
        const std::size_t length = glyphStart_[g + 1] - glyphStart_[g];
        // A blank glyph, such as a space, has no header to read. It counts as known with no points
        // and an empty box.
        if (length == 0) {
            outline.known = true;
            return true;
        }
        if (length < kGlyphHeader) return fail(kGlyf, "glyph %zu is shorter than its header", g);
        const std::size_t start = glyf_.offset + glyphStart_[g];
        const std::int16_t contours = s16(start);
        const int xMin = s16(start + 2), yMin = s16(start + 4), xMax = s16(start + 6), yMax = s16(start + 8);
        // The bake sizes each glyph's bitmap by this box: reversed, the size is negative.
        if (xMin > xMax || yMin > yMax) return fail(kGlyf, "glyph %zu has a reversed box", g);
        outline.visiting = true;
        // A negative contour count marks a composite glyph.
        const bool read = contours >= 0 ? readSimpleGlyph(g, start, length, static_cast<std::size_t>(contours))
                                        : readCompositeGlyph(g, start, length, level);
        if (!read) return false;
        OUTLINE& done = outlines_[g];
        done.visiting = false;
        done.known = true;
        // Points far outside the box would be tessellated far beyond the bitmap
        // the box sizes. Fonts round composite boxes, so a little room is left.
        const double slack = kBoxSlackUnits + std::max(xMax - xMin, yMax - yMin) / kBoxSlackShare;
        // For a box of 0 to 400 by 0 to 800 the slack is 64 + 800 / 4 = 264, so a point at x = 600
        // passes and one at x = 700 fails. A glyph without points has no covered box to compare.
        if (!done.empty && (done.xMin < xMin - slack || done.xMax > xMax + slack || done.yMin < yMin - slack ||
                            done.yMax > yMax + slack))
            return fail(kGlyf, "glyph %zu has points far outside its box", g);
        // A box that tops out at or under the baseline puts the bitmap's first
        // row on it; stb asserts on an edge wholly above that row.
        if (!done.empty && yMax <= 0 && done.yMax > 0)
            return fail(kGlyf, "glyph %zu has points above the baseline its box stays under", g);
        return true;
    }

    bool readSimpleGlyph(std::size_t g, std::size_t start, std::size_t length, std::size_t contours) {
        // A header without contours draws nothing; the outline stays empty with zero points.
        if (contours == 0) return true;
        if (contours > kMaxGlyphContours)
            return fail(kGlyf, "glyph %zu has %zu contours, more than %u", g, contours, kMaxGlyphContours);
        // Reads are held to the glyph's own range, so a damaged glyph cannot run on into its
        // neighbour even where the file continues.
        const TABLE glyph{start, length};
        // The word with the instruction length follows the contour ends, so testing its two bytes
        // covers the ends as well. Two contours put it at 10 + 4 = 14.
        const std::size_t instructionsAt = kGlyphHeader + 2 * contours;
        if (!inside(glyph, instructionsAt, 2)) return fail(kGlyf, "glyph %zu's contour ends run past it", g);
        std::vector<std::uint16_t> ends(contours);
        for (std::size_t c = 0; c < contours; ++c) {
            ends[c] = u16(start + kGlyphHeader + 2 * c);
            // Strictly rising ends give each contour at least one point and make the last end the
            // highest point index. Ends 3 and 7 mean points 0 to 3 and 4 to 7, eight in all.
            if (c > 0 && ends[c] <= ends[c - 1])
                return fail(kGlyf, "glyph %zu's contour ends do not increase", g);
        }
        const std::size_t points = std::size_t{ends.back()} + 1;
        if (points > kMaxGlyphPoints)
            return fail(kGlyf, "glyph %zu has %zu points, more than %u", g, points, kMaxGlyphPoints);
        // The instructions are skipped, not read. The flags start right after them, and `at` then
        // moves through flags, x values and y values in stored order.
        std::size_t at = instructionsAt + 2 + u16(start + instructionsAt);
        if (at > length) return fail(kGlyf, "glyph %zu's instructions run past it", g);

        std::vector<std::uint8_t> flags(points);
        std::uint8_t repeat = 0;
        std::uint8_t flag = 0;
        // Flags are run-length coded: a repeat byte of 3 gives the same flag to four points in
        // total. A run that would go beyond the last point is cut off by the loop.
        for (std::size_t p = 0; p < points; ++p) {
            if (repeat > 0) {
                --repeat;
            } else {
                if (!inside(glyph, at, 1)) return fail(kGlyf, "glyph %zu's flags run past it", g);
                flag = u8(start + at++);
                if (flag & kRepeat) {
                    if (!inside(glyph, at, 1)) return fail(kGlyf, "glyph %zu's flags run past it", g);
                    repeat = u8(start + at++);
                }
            }
            flags[p] = flag;
        }
        // A contour that starts off the curve borrows its next point; a lone
        // off-curve point at the very end has none.
        for (std::size_t c = 0; c < contours; ++c) {
            const std::size_t first = c == 0 ? 0 : std::size_t{ends[c - 1]} + 1;
            if (first == ends[c] && !(flags[first] & kOnCurve))
                return fail(kGlyf, "glyph %zu has a contour of one off-curve point", g);
        }
        std::vector<std::int16_t> xs(points), ys(points);
        // All x values are stored before the first y value, so the two calls must run in this
        // order and share `at`.
        if (!readCoordinates(glyph, flags, kShortX, kSameOrPositiveX, &at, xs) ||
            !readCoordinates(glyph, flags, kShortY, kSameOrPositiveY, &at, ys))
            return fail(kGlyf, "glyph %zu's coordinates run past it", g);
        OUTLINE& outline = outlines_[g];
        outline.points = static_cast<std::uint32_t>(points);
        outline.contours = static_cast<std::uint32_t>(contours);
        // Off-curve points count too. A quadratic curve stays within the hull of its control
        // points, so this box also contains the curve.
        for (std::size_t p = 0; p < points; ++p) outline.cover(xs[p], ys[p]);
        return true;
    }

    // Deltas of one axis, a byte with its sign in the flags or a signed
    // word, kept in 16 bits as stb_truetype keeps them.
    bool readCoordinates(const TABLE& glyph, const std::vector<std::uint8_t>& flags, std::uint8_t shortBit,
                         std::uint8_t sameBit, std::size_t* at, std::vector<std::int16_t>& out) const {
        std::int32_t value = 0;
        for (std::size_t p = 0; p < flags.size(); ++p) {
            // A short byte of 5 adds 5 with the same bit set and subtracts 5 without it. With
            // neither bit a signed word follows; with the same bit alone nothing is read and the
            // value repeats.
            if (flags[p] & shortBit) {
                if (!inside(glyph, *at, 1)) return false;
                const int delta = u8(glyph.offset + (*at)++);
                value += (flags[p] & sameBit) ? delta : -delta;
            } else if (!(flags[p] & sameBit)) {
                if (!inside(glyph, *at, 2)) return false;
                value += s16(glyph.offset + *at);
                *at += 2;
            }
            // Narrowing wraps the way the drawn outline will: two deltas of 30000 sum to 60000 and
            // are kept as -5536. The box must be measured from these values, not from the
            // unwrapped sum.
            out[p] = static_cast<std::int16_t>(value);
        }
        return true;
    }

    bool readCompositeGlyph(std::size_t g, std::size_t start, std::size_t length, unsigned level) {
        const TABLE glyph{start, length};
        std::size_t at = kGlyphHeader;
        OUTLINE& whole = outlines_[g];
        // Starts with the bit set so that the loop reads the first component; after that each
        // component's own flags say whether another follows.
        std::uint16_t flags = kMoreComponents;
        for (unsigned count = 0; flags & kMoreComponents; ++count) {
            // Tested before reading, so exactly kMaxComponents are allowed and the next one is
            // refused.
            if (count == kMaxComponents) return fail(kGlyf, "glyph %zu has more than %u components", g, kMaxComponents);
            if (!inside(glyph, at, 4)) return fail(kGlyf, "glyph %zu's components run past it", g);
            flags = u16(start + at);
            const std::size_t part = u16(start + at + 2);
            at += 4;
            // stb_truetype asserts on components placed by matching points.
            if (!(flags & kArgumentsAreOffsets))
                return fail(kGlyf, "glyph %zu places a component by matching points", g);
            PLACEMENT placement;
            if (!readPlacement(glyph, flags, &at, &placement))
                return fail(kGlyf, "glyph %zu's components run past it", g);
            // Must come before the recursion, which uses the number as an index into outlines_ and
            // glyphStart_.
            if (part >= glyphCount_)
                return fail(kGlyf, "glyph %zu names component %zu of %zu glyphs", g, part, glyphCount_);
            if (!readGlyph(part, level + 1)) return false;
            const OUTLINE& component = outlines_[part];
            // A component read earlier returns from readGlyph without descending, so its nesting
            // shows up in its stored depth alone.
            if (component.depth + 1 > kMaxCompositeDepth)
                return fail(kGlyf, "glyph %zu nests components deeper than %u", g, kMaxCompositeDepth);
            whole.depth = std::max(whole.depth, component.depth + 1);
            // A component counts each time it is used. Ten levels that each name the level below
            // twice multiply the points by 1024, which is why the limit is tested after each
            // addition.
            whole.points += component.points;
            whole.contours += component.contours;
            if (whole.points > kMaxGlyphPoints || whole.contours > kMaxGlyphContours)
                return fail(kGlyf, "glyph %zu has more than %u points or %u contours with its components", g,
                            kMaxGlyphPoints, kMaxGlyphContours);
            // Nothing to place, but its record had to be read first so that `at` stands on the
            // next component.
            if (component.empty) continue;
            // A linear map with an offset takes a box to a parallelogram, whose extremes lie at
            // its corners. Placing four corners therefore bounds all the component's points
            // without storing them.
            const double corners[4][2] = {{component.xMin, component.yMin},
                                          {component.xMin, component.yMax},
                                          {component.xMax, component.yMin},
                                          {component.xMax, component.yMax}};
            for (const auto& corner : corners) {
                double x = 0;
                double y = 0;
                placement.apply(corner[0], corner[1], &x, &y);
                if (!(std::fabs(x) <= kCoordinateLimit && std::fabs(y) <= kCoordinateLimit))
                    return fail(kGlyf, "glyph %zu moves a component past the coordinate range", g);
                // Conversion to an integer coordinate drops the fraction towards zero: 10.7
                // becomes 10 and -10.7 becomes -10.
                whole.cover(std::trunc(x), std::trunc(y));
            }
        }
        return true;
    }

    // Expects `at` just past the component's flags and glyph number, and on success leaves it at
    // the next record. The offset is stored before the scale, so it is read first.
    bool readPlacement(const TABLE& glyph, std::uint16_t flags, std::size_t* at, PLACEMENT* placement) const {
        const std::size_t start = glyph.offset;
        if (flags & kWordArguments) {
            if (!inside(glyph, *at, 4)) return false;
            placement->dx = s16(start + *at);
            placement->dy = s16(start + *at + 2);
            *at += 4;
        } else {
            if (!inside(glyph, *at, 2)) return false;
            // Byte offsets are signed: 0xF6 is -10.
            placement->dx = static_cast<std::int8_t>(u8(start + *at));
            placement->dy = static_cast<std::int8_t>(u8(start + *at + 1));
            *at += 2;
        }
        // Reads relative to the current `*at`, so each branch tests its bytes before calling it
        // and advances `*at` only after the last call.
        auto scale = [&](std::size_t i) { return s16(start + *at + 2 * i) / kF2Dot14; };
        // If several scale bits are set, the first in this order is used and `at` moves past that
        // one form alone.
        if (flags & kOneScale) {
            if (!inside(glyph, *at, 2)) return false;
            placement->a = placement->d = scale(0);
            *at += 2;
        } else if (flags & kTwoScales) {
            if (!inside(glyph, *at, 4)) return false;
            placement->a = scale(0);
            placement->d = scale(1);
            *at += 4;
        } else if (flags & kTwoByTwo) {
            if (!inside(glyph, *at, 8)) return false;
            placement->a = scale(0);
            placement->b = scale(1);
            placement->c = scale(2);
            placement->d = scale(3);
            *at += 8;
        }
        return true;
    }

    bool readCmap() {
        if (!find("cmap", kCmap, 4, &cmap_)) return false;
        const std::size_t records = u16(cmap_.offset + 2);
        if (!inside(cmap_, 4, kEncodingRecord * records))
            return fail(kCmap, "%zu encoding records do not fit in it", records);
        std::uint64_t chosen = 0;
        bool found = false;
        for (std::size_t r = 0; r < records; ++r) {
            const std::size_t record = cmap_.offset + 4 + r * kEncodingRecord;
            const std::uint16_t platform = u16(record);
            const std::uint16_t encoding = u16(record + 2);
            if (platform == kPlatformUnicode ||
                (platform == kPlatformMicrosoft && (encoding == kMicrosoftBmp || encoding == kMicrosoftFull))) {
                // stb reads every such offset as a signed shift: each must be
                // a real one, though only the last is used.
                chosen = u32(record + 4);
                if (!inside(cmap_, chosen, 2)) return fail(kCmap, "a Unicode subtable lies outside it");
                found = true;
            }
        }
        if (!found) return fail(kCmap, "no Unicode subtable");
        // Runs from the chosen subtable to the end of cmap. The subtraction cannot wrap, because
        // the loop showed the offset to lie inside. subtable() later cuts this range down to the
        // stated length.
        const TABLE rest{cmap_.offset + static_cast<std::size_t>(chosen), cmap_.length - static_cast<std::size_t>(chosen)};
        switch (u16(rest.offset)) {
            case 0: return readByteMap(rest);
            case 4: return readSegments(rest);
            case 6: return readTrimmedMap(rest);
            case 12: return readGroups(rest, false);
            case 13: return readGroups(rest, true);
            default: return fail(kCmap, "subtable format %u is not read", u16(rest.offset));
        }
    }

    // The subtable's own length, which must lie inside cmap.
    bool subtable(const TABLE& rest, std::size_t header, std::uint64_t length, TABLE* out) {
        // Callers first test that the header fits in `rest`, since the length passed here is
        // itself read from that header.
        if (length < header || length > rest.length)
            return fail(kCmap, "format %u subtable of %llu bytes does not fit", u16(rest.offset),
                        static_cast<unsigned long long>(length));
        *out = TABLE{rest.offset, static_cast<std::size_t>(length)};
        return true;
    }

    // Takes 64 bits because callers pass sums: a group's 32-bit glyph number plus its span can
    // exceed 32 bits.
    bool glyphInFont(std::uint64_t glyph) {
        if (glyph < glyphCount_) return true;
        return fail(kCmap, "maps a character to glyph %llu of %zu", static_cast<unsigned long long>(glyph),
                    glyphCount_);
    }

    // stb_truetype looks up any code below the subtable's length minus its header.
    bool readByteMap(const TABLE& rest) {
        TABLE map;
        if (!inside(rest, 0, kByteMapHeader)) return fail(kCmap, "format 0 subtable is cut short");
        if (!subtable(rest, kByteMapHeader, u16(rest.offset + 2), &map)) return false;
        // Goes by the stated length, not a fixed 256 entries; a subtable of 262 bytes has 256 of
        // them.
        for (std::size_t at = kByteMapHeader; at < map.length; ++at)
            if (!glyphInFont(u8(map.offset + at))) return false;
        return true;
    }

    bool readTrimmedMap(const TABLE& rest) {
        TABLE map;
        if (!inside(rest, 0, kTrimmedHeader)) return fail(kCmap, "format 6 subtable is cut short");
        if (!subtable(rest, kTrimmedHeader, u16(rest.offset + 2), &map)) return false;
        // The count alone decides how many entries can be read; the first code only shifts which
        // characters they belong to.
        const std::size_t count = u16(map.offset + 8);
        if (!inside(map, kTrimmedHeader, 2 * count)) return fail(kCmap, "format 6 glyph array runs past its subtable");
        for (std::size_t i = 0; i < count; ++i)
            if (!glyphInFont(u16(map.offset + kTrimmedHeader + 2 * i))) return false;
        return true;
    }

    bool readSegments(const TABLE& rest) {
        TABLE map;
        if (!inside(rest, 0, kSegmentHeader)) return fail(kCmap, "format 4 subtable is cut short");
        if (!subtable(rest, kSegmentHeader, u16(rest.offset + 2), &map)) return false;
        // The header stores twice the number of segments.
        const std::size_t segments = u16(map.offset + 6) >> 1;
        if (segments == 0) return fail(kCmap, "format 4 subtable has no segments");
        // End codes, a pad word, start codes, deltas and range offsets.
        const std::size_t endsAt = kSegmentHeader;
        // Three segments put the end codes at 14, start codes at 22, deltas at 28 and range
        // offsets at 34, so the subtable needs 40 bytes. The range offsets come last, and testing
        // them covers the other arrays.
        const std::size_t startsAt = endsAt + 2 * segments + 2;
        const std::size_t deltasAt = startsAt + 2 * segments;
        const std::size_t rangesAt = deltasAt + 2 * segments;
        if (!inside(map, rangesAt, 2 * segments))
            return fail(kCmap, "%zu segments do not fit in the format 4 subtable", segments);
        // The binary search trusts the header's search fields: the segment it
        // can land on is at most the range shift plus every halving of the range.
        std::size_t range = u16(map.offset + 8) >> 1;
        const unsigned halvings = std::min<unsigned>(u16(map.offset + 10), kSearchHalvings);
        std::size_t furthest = u16(map.offset + 12) >> 1;
        // Five segments usually come with stored fields 8, 2 and 2: range 4, two halvings, shift
        // 1. The furthest segment is then 1 + 2 + 1 = 4, the last valid index.
        for (unsigned h = 0; h < halvings; ++h) furthest += range >>= 1;
        if (furthest >= segments) return fail(kCmap, "format 4 search fields reach past its %zu segments", segments);

        std::uint32_t codes = 0;
        for (std::size_t s = 0; s < segments; ++s) {
            const std::uint32_t last = u16(map.offset + endsAt + 2 * s);
            const std::uint32_t first = u16(map.offset + startsAt + 2 * s);
            if (first > last) continue;  // matches no character
            const std::uint32_t count = last - first + 1;
            // The running total also caps the glyph loop below at 65536 entries over all segments.
            codes += count;
            if (codes > kCodeSpace) return fail(kCmap, "format 4 segments overlap");
            const std::size_t rangeAt = rangesAt + 2 * s;
            const std::size_t rangeOffset = u16(map.offset + rangeAt);
            if (rangeOffset == 0) {
                // The delta is added modulo 65536: first code 65 with delta 65475 gives glyph 4.
                // For 26 codes the last glyph is 4 + 25 = 29, and as glyph numbers rise with the
                // codes, testing that one is enough.
                const std::uint32_t low = (first + u16(map.offset + deltasAt + 2 * s)) & 0xFFFF;
                if (!glyphInFont(std::uint64_t{low} + count - 1)) return false;
                continue;
            }
            // A range offset counts from the position of its own word. With the word at 36 and an
            // offset of 4, the glyph numbers start at 40.
            const std::size_t idsAt = rangeAt + rangeOffset;
            if (!inside(map, idsAt, 2 * std::uint64_t{count}))
                return fail(kCmap, "format 4 segment %zu reads glyphs past its subtable", s);
            for (std::size_t i = 0; i < count; ++i)
                if (!glyphInFont(u16(map.offset + idsAt + 2 * i))) return false;
        }
        return true;
    }

    // Handles both formats. A group of codes 65 to 90 with glyph 10 reaches glyph 35 when glyphs
    // rise with the codes, and stays at 10 when oneGlyphEach is set.
    bool readGroups(const TABLE& rest, bool oneGlyphEach) {
        TABLE map;
        if (!inside(rest, 0, kGroupHeader)) return fail(kCmap, "format 12 or 13 subtable is cut short");
        if (!subtable(rest, kGroupHeader, u32(rest.offset + 4), &map)) return false;
        // Held in 64 bits so that twelve bytes times a large 32-bit count does not wrap before the
        // range test.
        const std::uint64_t groups = u32(map.offset + 12);
        if (!inside(map, kGroupHeader, kGroupSize * groups))
            return fail(kCmap, "%llu groups do not fit in their subtable", static_cast<unsigned long long>(groups));
        for (std::size_t i = 0; i < groups; ++i) {
            const std::size_t group = map.offset + kGroupHeader + kGroupSize * i;
            const std::uint32_t first = u32(group);
            const std::uint32_t last = u32(group + 4);
            // The search may read any group's codes, which stb shifts into a signed int.
            if (first > kLastCode || last > kLastCode)
                return fail(kCmap, "group %zu holds codes past Unicode's last", i);
            // An empty group maps nothing, so its glyph number is not tested; its codes were,
            // because the search may still compare against them.
            if (first > last) continue;
            const std::uint64_t glyph = u32(group + 8);
            if (!glyphInFont(oneGlyphEach ? glyph : glyph + (last - first))) return false;
        }
        return true;
    }

    // Worded like the output of tableName(), so messages from the directory and from the table
    // readers start the same way.
    static constexpr const char* kHead = "table 'head'";
    static constexpr const char* kHhea = "table 'hhea'";
    static constexpr const char* kHmtx = "table 'hmtx'";
    static constexpr const char* kMaxp = "table 'maxp'";
    static constexpr const char* kLoca = "table 'loca'";
    static constexpr const char* kGlyf = "table 'glyf'";
    static constexpr const char* kCmap = "table 'cmap'";

    const unsigned char* bytes_;
    std::size_t size_;
    std::string& fault_;
    std::size_t tableCount_ = 0;
    TABLE head_, maxp_, hhea_, hmtx_, loca_, glyf_, cmap_;
    bool longOffsets_ = false;
    std::size_t glyphCount_ = 0;
    // As stored in the font; it may exceed glyphCount_.
    std::size_t longMetrics_ = 0;
    // Offsets within 'glyf', glyphCount_ + 1 of them in non-decreasing order. Glyph g takes the
    // bytes from entry g up to entry g + 1.
    std::vector<std::size_t> glyphStart_;
    std::vector<OUTLINE> outlines_;
};

}  // namespace

// Returns true when all the checks pass. On refusal `fault` names the table and the reason, as in
// "table 'maxp': missing". A null pointer is turned away here because the readers dereference the
// bytes directly.
bool acceptFont(const unsigned char* bytes, std::size_t size, std::string& fault) {
    if (bytes == nullptr) {
        fault = "table directory: no font data";
        return false;
    }
    return FONT_CHECK(bytes, size, fault).run();
}

}  // namespace truetype_check
}  // namespace zeq
