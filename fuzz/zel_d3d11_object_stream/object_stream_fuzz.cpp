// Reads arbitrary bytes as an object graph of the Direct3D 11 programs:
// objects of a few classes whose fields hold numbers, strings and further
// references (to earlier objects, to themselves, or new ones nested inside).
// Every failure must be an engine exception, never a crash, a stack
// overflow or an allocation the data cannot back.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/exceptions/context.hpp"
#include "engine/zel/exceptions/contextual_exception.hpp"
#include "engine_d3d11/core/object_input_stream.hpp"

namespace {

class byte_source : public zel::input_stream {
public:
    byte_source(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint64_t read(void* buffer, std::uint64_t count) override {
        const std::uint64_t n = std::min<std::uint64_t>(count, size_ - at_);
        if (n) std::memcpy(buffer, data_ + at_, n);
        at_ += n;
        return n;
    }
    std::uint64_t skip(std::uint64_t count) override {
        const std::uint64_t n = std::min<std::uint64_t>(count, size_ - at_);
        at_ += n;
        return n;
    }
    std::shared_ptr<zel::exceptions::context> context() const override {
        return std::make_shared<zel::exceptions::string_context>("fuzz input");
    }
    bool at_end() const { return at_ == size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// "Node": a count byte, then that many references. "Leaf": a 32-bit value
// and a string. "Class": a class reference of its own. Any other name makes
// nothing.
struct object : zel::internalizable {
    explicit object(std::string kind) : kind(std::move(kind)) {}
    void internalize(zel::object_input_stream& stream) override {
        if (kind == "Node") {
            std::uint8_t count = 0;
            stream.read_value(count);
            for (std::uint8_t i = 0; i < count; ++i) {
                children.emplace_back();
                stream.read_object_reference(children.back());
            }
        } else if (kind == "Leaf") {
            stream.read_value(value);
            stream.read_string(text);
        } else if (kind == "Class") {
            text = stream.read_class_reference();
        }
    }
    std::string kind;
    std::uint32_t value = 0;
    std::string text;
    std::vector<std::shared_ptr<zel::internalizable>> children;
};

class graph_stream : public zel::object_input_stream {
public:
    using object_input_stream::object_input_stream;
    // References may form cycles; cut them while the stream still holds
    // every object, so nothing leaks.
    ~graph_stream() override {
        for (object* o : made_) o->children.clear();
    }

protected:
    zel::internalizable* create_object(const std::string& class_name) override {
        if (class_name != "Node" && class_name != "Leaf" && class_name != "Class" && class_name != "Plain")
            return nullptr;
        auto* o = new object(class_name);
        made_.push_back(o);
        return o;
    }

private:
    std::vector<object*> made_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    byte_source source(data, size);
    graph_stream stream(source);
    try {
        while (!source.at_end()) {
            std::shared_ptr<zel::internalizable> root;
            stream.read_object_reference(root);
        }
    } catch (const zel::exceptions::contextual_exception& e) {
        (void)e.what();
    }
    return 0;
}
