#pragma once
// The owner of one GL object name: move-only, deletes the name once, when it
// goes or is reset. The delete call comes with the name (see the makers in
// gl_name.cpp), so records that merely hold a GlName link no GL themselves.
// The owner must go while the context that made the name is current.
#include <cstdint>
#include <utility>

namespace orv {

class GlName {
public:
    using Deleter = void (*)(std::uint32_t name);

    GlName() = default;
    GlName(std::uint32_t name, Deleter deleter) noexcept : name_(name), deleter_(deleter) {}
    ~GlName() { reset(); }

    GlName(GlName&& other) noexcept
        : name_(std::exchange(other.name_, 0)), deleter_(std::exchange(other.deleter_, nullptr)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            reset();
            name_ = std::exchange(other.name_, 0);
            deleter_ = std::exchange(other.deleter_, nullptr);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    std::uint32_t get() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    // Deletes the name now; the owner is then empty.
    void reset() {
        if (name_ != 0 && deleter_ != nullptr) deleter_(name_);
        name_ = 0;
    }

private:
    std::uint32_t name_ = 0;
    Deleter deleter_ = nullptr;
};

// New names, each with its delete call (GL side; need a current context).
GlName makeGlBuffer();
GlName makeGlVertexArray();
GlName makeGlTexture();
GlName makeGlFramebuffer();
GlName makeGlRenderbuffer();
// Takes over a program made by glCreateProgram; 0 gives an empty owner.
GlName ownGlProgram(std::uint32_t program);

}  // namespace orv
