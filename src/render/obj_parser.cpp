#include "render/obj_parser.h"

#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings_text.h"

namespace orv {

namespace {

// Each space ends a token; a space at the very end adds nothing.
std::vector<std::string_view> splitAtSpaces(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == ' ') {
            tokens.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < line.size()) tokens.push_back(line.substr(start));
    return tokens;
}

std::string_view withoutTrailingCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

void reportLine(std::ostream& messages, std::size_t lineNumber, std::string_view line,
                std::string_view problem) {
    messages << "OBJ line " << lineNumber << " (\"" << withoutTrailingCr(line) << "\"): " << problem << '\n';
}

// Appends `count` numbers from tokens 2.. to list; returns false if any was
// missing or unparsable (0 is stored in its place).
bool appendFloats(const std::vector<std::string_view>& tokens, std::size_t count, std::vector<float>& list) {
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

struct FaceLine {
    std::size_t lineNumber;
    std::string text;
};

struct Lists {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;
};

struct Reference {
    const char* name;  // for messages
    const std::vector<float>* list;
    std::size_t width;
};

// Resolves one part of a corner to a 0-based entry, or explains why it cannot.
std::optional<std::size_t> resolve(std::string_view part, const Reference& ref, std::string& problem) {
    if (part.empty()) {
        problem = std::string("no ") + ref.name + " reference";
        return std::nullopt;
    }
    const IntResult number = parseLeadingInt(part);
    const std::size_t available = ref.list->size() / ref.width;
    if (number.error == ParseError::NotANumber) {
        problem = std::string(ref.name) + " reference \"" + std::string(part) + "\" is not a number";
        return std::nullopt;
    }
    if (number.error || number.value < 1 || static_cast<std::size_t>(number.value) > available) {
        problem = std::string(ref.name) + " reference " + std::string(withoutTrailingCr(part)) +
                  " is outside 1.." + std::to_string(available);
        return std::nullopt;
    }
    return static_cast<std::size_t>(number.value) - 1;
}

// The three corners of one face as vertex floats, or empty with a reason.
std::optional<std::vector<float>> faceVertices(std::string_view line, const Lists& lists, std::string& problem) {
    const std::vector<std::string_view> tokens = splitAtSpaces(line);
    if (tokens.size() < 4) {
        problem = "a face needs three corners";
        return std::nullopt;
    }
    const Reference position{"position", &lists.positions, 3};
    const Reference texCoord{"texture-coordinate", &lists.texCoords, 2};
    const Reference normal{"normal", &lists.normals, 3};

    std::vector<float> out;
    out.reserve(3 * kFloatsPerVertex);
    for (std::size_t c = 1; c <= 3; ++c) {
        std::string_view parts[3];
        std::string_view rest = tokens[c];
        for (std::size_t p = 0; p < 3; ++p) {
            const std::size_t slash = rest.find('/');
            parts[p] = rest.substr(0, slash);
            if (slash == std::string_view::npos) {
                rest = {};
                // Later parts stay empty: missing references.
                for (std::size_t q = p + 1; q < 3; ++q) parts[q] = {};
                break;
            }
            rest = rest.substr(slash + 1);
        }
        const auto p = resolve(parts[0], position, problem);
        if (!p) return std::nullopt;
        const auto t = resolve(parts[1], texCoord, problem);
        if (!t) return std::nullopt;
        const auto n = resolve(parts[2], normal, problem);
        if (!n) return std::nullopt;
        out.insert(out.end(), lists.positions.begin() + static_cast<std::ptrdiff_t>(3 * *p),
                   lists.positions.begin() + static_cast<std::ptrdiff_t>(3 * *p + 3));
        out.insert(out.end(), lists.normals.begin() + static_cast<std::ptrdiff_t>(3 * *n),
                   lists.normals.begin() + static_cast<std::ptrdiff_t>(3 * *n + 3));
        out.insert(out.end(), lists.texCoords.begin() + static_cast<std::ptrdiff_t>(2 * *t),
                   lists.texCoords.begin() + static_cast<std::ptrdiff_t>(2 * *t + 2));
    }
    return out;
}

}  // namespace

MeshData parseObj(std::istream& in, std::ostream& messages) {
    Lists lists;
    std::vector<FaceLine> faces;

    std::string line;
    std::size_t lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::vector<std::string_view> tokens = splitAtSpaces(line);
        if (tokens.empty()) continue;
        const std::string_view kind = tokens[0];
        bool ok = true;
        if (kind == "v") {
            ok = appendFloats(tokens, 3, lists.positions);
        } else if (kind == "vn") {
            ok = appendFloats(tokens, 3, lists.normals);
        } else if (kind == "vt") {
            ok = appendFloats(tokens, 2, lists.texCoords);
        } else if (kind == "f") {
            // References may point forward, so faces are resolved once the whole
            // file is read.
            faces.push_back({lineNumber, line});
        }
        if (!ok) reportLine(messages, lineNumber, line, "missing or unparsable number, 0 used");
    }

    MeshData mesh;
    std::string problem;
    for (const FaceLine& face : faces) {
        const auto vertices = faceVertices(face.text, lists, problem);
        if (!vertices) {
            reportLine(messages, face.lineNumber, face.text, problem + ", face skipped");
            continue;
        }
        mesh.vertices.insert(mesh.vertices.end(), vertices->begin(), vertices->end());
        for (int c = 0; c < 3; ++c) mesh.indices.push_back(static_cast<std::uint32_t>(mesh.indices.size()));
    }
    return mesh;
}

}  // namespace orv
