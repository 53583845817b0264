#pragma once
// Contexts say where a failure happened: a free text, a file, a line of a
// text file. Code that catches an exception on its way up adds one and
// rethrows, so the final text reads from the outermost circumstance inwards.
#include <cstdint>
#include <memory>
#include <string>

#include <boost/filesystem/path.hpp>

namespace zel {

// A line of a text file, as the config-node reader reports positions.
struct text_file_position {
    boost::filesystem::path path;
    std::uint64_t line = 0;
};

namespace exceptions {

class context {
public:
    virtual ~context() = default;
    virtual const std::string& describe() const = 0;
    // True when this context makes `other` redundant as the newest context.
    virtual bool supersedes(const context& other) const = 0;
};

class string_context : public context {
public:
    explicit string_context(const std::string& text);
    explicit string_context(const char* text);
    const std::string& describe() const override;
    bool supersedes(const context& other) const override;

private:
    std::unique_ptr<std::string> text_;
};

class path_context : public context {
public:
    virtual boost::filesystem::path path() const = 0;
    virtual bool has_position() const = 0;
};

class simple_path_context : public path_context {
public:
    explicit simple_path_context(boost::filesystem::path path);
    bool supersedes(const context& other) const override;
    boost::filesystem::path path() const override;
    bool has_position() const override;

protected:
    boost::filesystem::path path_;
};

class file_path_context : public simple_path_context {
public:
    explicit file_path_context(boost::filesystem::path path);
    // Fills the cached narrow text on every call, so one exception must not
    // describe itself from two threads at once.
    const std::string& describe() const override;

private:
    mutable std::string text_;
};

class text_file_position_context : public path_context {
public:
    explicit text_file_position_context(const text_file_position& position);
    const std::string& describe() const override;
    bool supersedes(const context& other) const override;
    boost::filesystem::path path() const override;
    bool has_position() const override;
    std::uint64_t line() const { return line_; }

private:
    boost::filesystem::path path_;
    std::uint64_t line_;
    std::string description_;
};

// Two paths name the same file when they are equal, or when both exist and
// the file system says they are the same object.
bool same_file(const boost::filesystem::path& a, const boost::filesystem::path& b);

}  // namespace exceptions
}  // namespace zel
