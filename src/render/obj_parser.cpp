/*
 * Reads OBJ text into triangles with eight floats a vertex, tolerating flawed lines and reporting
 * them. A first pass over the lines fills the position, normal and texture-coordinate lists and
 * sets face lines aside; a second resolves each face against the full lists and cuts it into
 * triangles. A shared Report gathers problems from both passes, so it is finished only after the
 * last face. Bad numbers become 0 and bad faces are skipped, so reading carries on to the end.
 */
#include "render/obj_parser.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings_text.h"

namespace orv {

namespace {

// Bad lines listed one by one before the rest are only counted.
constexpr std::size_t kListedBadLines = 10;

// Ways a file can leave the models' own form; each is reported once.
enum Departure : std::size_t {
    // The values index both kDepartureText and the report's counters, so a new kind needs its text
    // at the same position, and kDepartureKinds has to stay last to be the count.
    CarriageReturnAlone,
    LeadingBlank,
    RepeatedSpaces,
    Tabs,
    MoreThanThreeCorners,
    NegativeReference,
    NoTexCoordReference,
    NoNormalReference,
    kDepartureKinds
};

// In the order of the enum. A text left out here would still compile and give an empty message for
// the last kind.
constexpr std::array<std::string_view, kDepartureKinds> kDepartureText = {
    "a carriage return alone ends the line, read as a line end",
    "the line starts with a space or tab, ignored",
    "repeated spaces, read as one separator",
    "tabs, read as separators",
    "a face with more than three corners, triangulated as a fan",
    "negative references, counted back from the line",
    "no texture-coordinate reference, (0, 0) used",
    "no normal reference, the triangle's own normal used",
};

void reportLine(std::ostream& messages, std::size_t lineNumber, std::string_view line,
                std::string_view problem) {
    messages << "OBJ line " << lineNumber << " (\"" << line << "\"): " << problem << '\n';
}

// Lists the first bad lines and counts the rest; remembers the first line and
// the number of lines of each departure.
class Report {
public:
    // Keeps a reference, so the stream must outlive the report.
    explicit Report(std::ostream& messages) : messages_(messages) {}

    // With 12 bad lines, the first 10 are printed at once and finish reports 2 more.
    void badLine(std::size_t lineNumber, std::string_view line, std::string_view problem) {
        if (listed_ < kListedBadLines) {
            reportLine(messages_, lineNumber, line, problem);
            ++listed_;
        } else {
            ++unlisted_;
        }
    }

    // Counts calls, so a caller must report a kind at most once per line for the total to mean
    // lines.
    void departure(Departure kind, std::size_t lineNumber, std::string_view line) {
        Seen& seen = departures_[kind];
        // The old count is tested, so only the first line of a kind is stored.
        if (seen.lines++ == 0) {
            seen.firstLine = lineNumber;
            seen.firstText = line;
        }
    }

    // Called once, after both passes. Departures come out in enum order, not line order, and a
    // kind seen on 4 lines starts with "first of 4 lines, ".
    void finish() {
        if (unlisted_ > 0) messages_ << "OBJ: " << unlisted_ << " more bad lines not listed\n";
        for (std::size_t kind = 0; kind < kDepartureKinds; ++kind) {
            const Seen& seen = departures_[kind];
            if (seen.lines == 0) continue;
            std::string problem(kDepartureText[kind]);
            if (seen.lines > 1) problem = "first of " + std::to_string(seen.lines) + " lines, " + problem;
            reportLine(messages_, seen.firstLine, seen.firstText, problem);
        }
    }

private:
    // Owns a copy of the text, because the view passed in does not last until finish.
    struct Seen {
        std::size_t lines = 0;
        std::size_t firstLine = 0;
        std::string firstText;
    };
    std::ostream& messages_;
    std::size_t listed_ = 0;
    std::size_t unlisted_ = 0;
    std::array<Seen, kDepartureKinds> departures_{};
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The tokens are views into the line and are valid only as long as its text is. The flags describe
// the spacing, which the list itself no longer shows.
struct Tokens {
    std::vector<std::string_view> list;
    bool leadingBlank = false;
    bool repeatedSpaces = false;
    bool tabs = false;
};

// Runs of spaces and tabs separate tokens.
Tokens splitTokens(std::string_view line) {
    Tokens tokens;
    tokens.leadingBlank = !line.empty() && isBlank(line.front());
    // Finds two spaces side by side anywhere, even at the end of the line. A space next to a tab
    // sets only the tabs flag.
    tokens.repeatedSpaces = line.find("  ") != std::string_view::npos;
    tokens.tabs = line.find('\t') != std::string_view::npos;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        // Blanks at the end of a line leave an empty run, which is not stored: "v  1 2 " gives
        // "v", "1" and "2".
        if (i > start) tokens.list.push_back(line.substr(start, i - start));
    }
    return tokens;
}

// Calls onLine(number, text, endedByCarriageReturnAlone) for every line; a
// carriage return before a line feed is dropped.
template <typename OnLine>
void forEachObjLine(std::istream& in, OnLine onLine) {
    std::string chunk;
    std::size_t lineNumber = 0;
    while (std::getline(in, chunk)) {
        // The views handed to onLine point into chunk, which the next getline overwrites, so a
        // callback must copy any text it keeps.
        std::string_view rest = chunk;
        // Dropped before the search below, so an ordinary CR LF ending is not taken for a carriage
        // return alone.
        if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
        for (;;) {
            ++lineNumber;
            const std::size_t cr = rest.find('\r');
            if (cr == std::string_view::npos) {
                onLine(lineNumber, rest, false);
                break;
            }
            onLine(lineNumber, rest.substr(0, cr), true);
            rest.remove_prefix(cr + 1);
        }
    }
}

// Appends `count` numbers from tokens 2.. to list; returns false if any was
// missing or unparsable (0 is stored in its place).
bool appendFloats(const std::vector<std::string_view>& tokens, std::size_t count, std::vector<float>& list) {
    // Exactly count values are appended even on failure, since a short entry would shift the ones
    // after it and make later references point at the wrong data. "v 1 2" stores 1, 2, 0 and
    // returns false. Tokens past the count are ignored.
    bool ok = true;
    for (std::size_t i = 1; i <= count; ++i) {
        FloatResult value;
        if (i < tokens.size()) {
            value = parseLeadingFloat(tokens[i]);
        } else {
            value.error = ParseError::NotANumber;
        }
        if (value.error) ok = false;
        list.push_back(value.error ? 0.0f : value.value);
    }
    return ok;
}

// Flat arrays: entry n starts at 3n for positions and normals and at 2n for texture coordinates.
struct Lists {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;
};

// Entries of each list read before a face line, for its negative references.
struct ListCounts {
    std::size_t positions;
    std::size_t normals;
    std::size_t texCoords;
};

// A face line held back until the lists are full. The text is a copy, as the reader's buffer is
// reused.
struct FaceLine {
    std::size_t lineNumber;
    std::string text;
    ListCounts before;
};

// Describes what one slash-separated part of a corner may refer to. Positive numbers are checked
// against the whole list, negative ones against countBefore.
struct Reference {
    const char* name;  // for messages
    const std::vector<float>* list;
    std::size_t width;
    std::size_t countBefore;  // entries read before the face line
};

// A reference resolved to a 0-based entry; nothing when the part is empty.
struct Resolved {
    std::optional<std::size_t> entry;
    bool negative = false;
};

// Resolves one part of a corner, or explains why it cannot.
std::optional<Resolved> resolve(std::string_view part, const Reference& ref, std::string& problem) {
    // A part left empty, as in "1//3", is allowed; whether it was required is for the caller to
    // decide.
    if (part.empty()) return Resolved{};
    const IntResult number = parseLeadingInt(part);
    const std::size_t available = ref.list->size() / ref.width;
    // Other parse errors, such as a number too large to hold, go on to the range message further
    // down.
    if (number.error == ParseError::NotANumber) {
        problem = std::string(ref.name) + " reference \"" + std::string(part) + "\" is not a number";
        return std::nullopt;
    }
    // The value is widened before the sign is flipped, as the lowest value of a narrower type has
    // no positive counterpart. With 4 entries before the line, -1 gives entry 3, -4 gives entry 0
    // and -5 is refused.
    if (!number.error && number.value < 0) {
        const auto back = static_cast<std::size_t>(-static_cast<std::int64_t>(number.value));
        if (back > ref.countBefore) {
            problem = std::string(ref.name) + " reference " + std::string(part) +
                      (ref.countBefore == 0 ? " has no entry before its line"
                                            : " is outside -" + std::to_string(ref.countBefore) + "..-1");
            return std::nullopt;
        }
        return Resolved{ref.countBefore - back, true};
    }
    // OBJ counts from 1, so 0 is refused too. The test for less than 1 precedes the cast to an
    // unsigned type, where a negative number would turn huge. With 4 entries, 4 gives entry 3 and
    // 5 is "outside 1..4".
    if (number.error || number.value < 1 || static_cast<std::size_t>(number.value) > available) {
        problem = std::string(ref.name) + " reference " + std::string(part) + " is outside 1.." +
                  std::to_string(available);
        return std::nullopt;
    }
    return Resolved{static_cast<std::size_t>(number.value) - 1, false};
}

// Entries are 0-based and already checked against their lists. Only the position is required.
struct Corner {
    std::size_t position;
    std::optional<std::size_t> texCoord;
    std::optional<std::size_t> normal;
};

struct Face {
    std::vector<Corner> corners;
    bool negative = false;
};

// The corners of one face, or empty with a reason.
std::optional<Face> readFace(const std::vector<std::string_view>& tokens, const Lists& lists,
                             const ListCounts& before, std::string& problem) {
    // The first token is the "f" itself, so three corners make four tokens.
    if (tokens.size() < 4) {
        problem = "a face needs three corners";
        return std::nullopt;
    }
    // Follows the order within a corner: position, texture coordinate, normal. Lists and
    // ListCounts put normals second, so the two orders must not be mixed up.
    const Reference references[3] = {{"position", &lists.positions, 3, before.positions},
                                     {"texture-coordinate", &lists.texCoords, 2, before.texCoords},
                                     {"normal", &lists.normals, 3, before.normals}};
    Face face;
    for (std::size_t c = 1; c < tokens.size(); ++c) {
        std::string_view rest = tokens[c];
        std::optional<std::size_t> entries[3];
        // Takes one part per turn and stops early when the text runs out. "7//2" gives "7", an
        // empty part and "2"; "7" alone leaves the other two entries unset.
        for (std::size_t p = 0; p < 3 && !rest.empty(); ++p) {
            const std::size_t slash = rest.find('/');
            const auto resolved = resolve(rest.substr(0, slash), references[p], problem);
            // One bad corner rejects the whole face, with the reason already set by resolve.
            if (!resolved) return std::nullopt;
            entries[p] = resolved->entry;
            face.negative = face.negative || resolved->negative;
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        }
        // Catches corners such as "/2/3", whose empty first part resolve accepts.
        if (!entries[0]) {
            problem = "no position reference";
            return std::nullopt;
        }
        face.corners.push_back({*entries[0], entries[1], entries[2]});
    }
    return face;
}

using Float3 = std::array<float, 3>;

// Does no range check of its own: the entry must have come through resolve.
Float3 positionOf(const Lists& lists, std::size_t entry) {
    return {lists.positions[3 * entry], lists.positions[3 * entry + 1], lists.positions[3 * entry + 2]};
}

// The unit normal of a counter-clockwise triangle; 0 when it has no area.
Float3 triangleNormal(const Float3& a, const Float3& b, const Float3& c) {
    // The cross product of the two edges leaving a. For (0, 0, 0), (1, 0, 0) and (0, 1, 0) it is
    // (0, 0, 1), facing the viewer who sees the corners counter-clockwise.
    const Float3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const Float3 v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const Float3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Written as a negation so that NaN is caught as well as 0. The second test catches an
    // overflow to infinity from very large coordinates.
    if (!(length > 0.0f) || !std::isfinite(length)) return {0.0f, 0.0f, 0.0f};
    return {n[0] / length, n[1] / length, n[2] / length};
}

// Appends the triangle of three corners as vertex floats.
void appendTriangle(const Lists& lists, const Corner* const (&corners)[3], std::vector<float>& out) {
    // Worked out at the first corner without a normal and reused for the others of this triangle.
    std::optional<Float3> flat;
    for (const Corner* corner : corners) {
        const Float3 position = positionOf(lists, corner->position);
        // Position, normal and texture coordinate must be appended in this order and number, as
        // the vertex attributes are set up for exactly these eight floats.
        out.insert(out.end(), position.begin(), position.end());
        if (corner->normal) {
            const auto at = lists.normals.begin() + static_cast<std::ptrdiff_t>(3 * *corner->normal);
            out.insert(out.end(), at, at + 3);
        } else {
            if (!flat) {
                flat = triangleNormal(positionOf(lists, corners[0]->position), positionOf(lists, corners[1]->position),
                                      positionOf(lists, corners[2]->position));
            }
            out.insert(out.end(), flat->begin(), flat->end());
        }
        if (corner->texCoord) {
            const auto at = lists.texCoords.begin() + static_cast<std::ptrdiff_t>(2 * *corner->texCoord);
            out.insert(out.end(), at, at + 2);
        } else {
            out.insert(out.end(), {0.0f, 0.0f});
        }
    }
}

}  // namespace

// Takes the stream in one pass and then works from the stored face lines, so a face may name
// vertices that come later in the file. The result holds only whole triangles; with no usable face
// it is empty, which is announced but is not an error to the caller.
MeshData parseObj(std::istream& in, std::ostream& messages) {
    Lists lists;
    std::vector<FaceLine> faces;
    Report report(messages);

    forEachObjLine(in, [&](std::size_t lineNumber, std::string_view line, bool endedByCarriageReturn) {
        // Checked before the line's kind, so comments and empty lines ended this way are counted
        // too.
        if (endedByCarriageReturn) report.departure(CarriageReturnAlone, lineNumber, line);
        const Tokens tokens = splitTokens(line);
        if (tokens.list.empty()) return;
        const std::string_view kind = tokens.list[0];
        // Other statements are passed over without a message, and their spacing is not reported
        // either.
        if (kind != "v" && kind != "vn" && kind != "vt" && kind != "f") return;
        // Such a line is dropped before anything is stored, so an indented "v" takes no number and
        // the vertices after it move up by one.
        if (tokens.leadingBlank) {
            // The models' form gives such a line an empty first statement.
            report.departure(LeadingBlank, lineNumber, line);
            return;
        }
        if (tokens.repeatedSpaces) report.departure(RepeatedSpaces, lineNumber, line);
        if (tokens.tabs) report.departure(Tabs, lineNumber, line);
        bool ok = true;
        if (kind == "v") {
            ok = appendFloats(tokens.list, 3, lists.positions);
        } else if (kind == "vn") {
            ok = appendFloats(tokens.list, 3, lists.normals);
        } else if (kind == "vt") {
            ok = appendFloats(tokens.list, 2, lists.texCoords);
        } else {
            // References may point forward, so faces are resolved once the whole
            // file is read.
            faces.push_back({lineNumber, std::string(line),
                             {lists.positions.size() / 3, lists.normals.size() / 3, lists.texCoords.size() / 2}});
        }
        // The entry itself stays in its list with the zeros, so faces can still refer to it.
        if (!ok) report.badLine(lineNumber, line, "missing or unparsable number, 0 used");
    });

    MeshData mesh;
    std::string problem;
    for (const FaceLine& line : faces) {
        // Split again from the stored text, since the tokens of the first pass pointed into a
        // buffer that is gone.
        const auto face = readFace(splitTokens(line.text).list, lists, line.before, problem);
        if (!face) {
            // Shares the listing limit with the bad numbers, which were all reported before the
            // first face.
            report.badLine(line.lineNumber, line.text, problem + ", face skipped");
            continue;
        }
        const std::vector<Corner>& corners = face->corners;
        // Gathered over all corners first, so that a face counts as one line however many corners
        // lack the part.
        bool noTexCoord = false;
        bool noNormal = false;
        for (const Corner& corner : corners) {
            noTexCoord = noTexCoord || !corner.texCoord;
            noNormal = noNormal || !corner.normal;
        }
        if (corners.size() > 3) report.departure(MoreThanThreeCorners, line.lineNumber, line.text);
        if (face->negative) report.departure(NegativeReference, line.lineNumber, line.text);
        if (noTexCoord) report.departure(NoTexCoordReference, line.lineNumber, line.text);
        if (noNormal) report.departure(NoNormalReference, line.lineNumber, line.text);
        // Each triangle joins the first corner to one further edge: corners 0 to 3 give (0, 1, 2)
        // and (0, 2, 3), and n corners give n - 2 triangles in the same winding.
        for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
            const Corner* const triangle[3] = {&corners[0], &corners[i], &corners[i + 1]};
            appendTriangle(lists, triangle, mesh.vertices);
            // Vertices are not shared between triangles, so the indices simply count up 0, 1, 2
            // and on, matching the three vertices just appended.
            for (int c = 0; c < 3; ++c) mesh.indices.push_back(static_cast<std::uint32_t>(mesh.indices.size()));
        }
    }
    report.finish();
    if (mesh.indices.empty()) messages << "OBJ: no faces read, the mesh is empty\n";
    return mesh;
}

}  // namespace orv
