/*
 * Recursive-descent reading of JSON text into a tree of JsonValue nodes. JsonReader::parse is the
 * only way in: it runs one reader over the text, and value() calls itself for each element and
 * member, so nesting is limited by the call stack. The helpers share one cursor, at_, which moves
 * forward and never back; each choice is made from the next byte. Any mismatch ends in fail(),
 * which throws with the byte offset, so a caller gets a complete tree or an exception.
 */
#pragma once
// A small JSON reader for the tests that read back what the tools write: the
// whole grammar except string escapes beyond \" and \\, which the tools do not
// write. Throws std::runtime_error on text that is not JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv::test {

// kind says which one of the fields below holds the value; the others keep their defaults.
struct JsonValue {
    enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
    bool boolean = false;
    double number = 0.0;
    std::string string;
    std::vector<JsonValue> array;
    std::map<std::string, JsonValue> object;

    bool has(const std::string& key) const { return kind == Kind::object && object.count(key) > 0; }
    // Throws on a missing key or a value that is no object, where std::map's own operator[] would
    // insert an empty entry.
    const JsonValue& operator[](const std::string& key) const {
        if (!has(key)) throw std::runtime_error("JSON: no key " + key);
        return object.at(key);
    }
    const JsonValue& operator[](std::size_t i) const {
        if (kind != Kind::array || i >= array.size()) throw std::runtime_error("JSON: no element " + std::to_string(i));
        return array[i];
    }
    // Strings, numbers, booleans and null give 0, as their object map is empty.
    std::size_t size() const { return kind == Kind::array ? array.size() : object.size(); }
    // Drops a fraction. Whole numbers went through a double, so they are exact up to 2^53.
    std::uint64_t u64() const { return static_cast<std::uint64_t>(number); }
};

class JsonReader {
public:
    // The tree copies its strings, so it may outlive the text.
    static JsonValue parse(std::string_view text) {
        JsonReader r(text);
        JsonValue v = r.value();
        r.blanks();
        if (r.at_ != text.size()) r.fail("text after the value");
        return v;
    }

private:
    explicit JsonReader(std::string_view text) : text_(text) {}

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at byte " + std::to_string(at_));
    }
    void blanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }
    // Blanks are skipped even when the answer is false, so callers can test one character after
    // another without skipping again.
    bool take(char c) {
        blanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!take(c)) fail(std::string("expected ") + c);
    }
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    std::string string() {
        expect('"');
        std::string s;
        while (at_ < text_.size() && text_[at_] != '"') {
            // The backslash is dropped and the next byte taken as it stands, so an escaped quote
            // does not end the string. With a backslash as the last byte, the check below stops
            // the read and the closing expect fails.
            if (text_[at_] == '\\') ++at_;
            if (at_ < text_.size()) s += text_[at_++];
        }
        expect('"');
        return s;
    }
    JsonValue value() {
        blanks();
        if (at_ >= text_.size()) fail("no value");
        JsonValue v;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            v.kind = JsonValue::Kind::object;
            if (take('}')) return v;
            // After a comma another key must follow, so {"a":1,} fails on the missing quote.
            do {
                blanks();
                std::string key = string();
                expect(':');
                if (!v.object.emplace(key, value()).second) fail("repeated key " + key);
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            ++at_;
            v.kind = JsonValue::Kind::array;
            if (take(']')) return v;
            do v.array.push_back(value());
            while (take(','));
            expect(']');
        } else if (c == '"') {
            v.kind = JsonValue::Kind::string;
            v.string = string();
        } else if (word("true") || word("false")) {
            v.kind = JsonValue::Kind::boolean;
            // at_ is already past the word: "true" ends in u, e and "false" in s, e, so the last
            // two bytes tell them apart.
            v.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
        } else if (word("null")) {
        } else {
            // strtod in the "C" locale the tests run in; the number's own text,
            // as the view need not end in a null.
            v.kind = JsonValue::Kind::number;
            std::size_t end = at_;
            while (end < text_.size() &&
                   std::string_view("+-.0123456789eE").find(text_[end]) != std::string_view::npos) {
                ++end;
            }
            const std::string digits(text_.substr(at_, end - at_));
            char* stop = nullptr;
            v.number = std::strtod(digits.c_str(), &stop);
            // strtod must use up the whole run: for "1-2" it stops after the 1, and the text is
            // rejected. An empty run means that no kind of value starts here.
            if (digits.empty() || stop != digits.c_str() + digits.size()) fail("not a value");
            at_ = end;
        }
        return v;
    }

    std::string_view text_;
    // Next unread byte; never beyond text_.size(), which substr relies on.
    std::size_t at_ = 0;
};

}  // namespace orv::test
