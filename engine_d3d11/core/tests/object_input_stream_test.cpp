#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/io_exception.hpp"
#include "engine/zel/tests/error_message.hpp"
#include "engine/zel/tests/stream_memory_source.hpp"
#include "engine_d3d11/core/object_input_stream.hpp"

namespace {

using zel::testing::error_message;
using zel::testing::memory_source;

// Objects of a small graph format: "Plain" has no fields, "Node" holds one
// byte of value and a count byte followed by that many references, "Broken"
// fails while reading its fields.
struct node : zel::internalizable {
    explicit node(std::string kind) : kind(std::move(kind)) {}
    void internalize(zel::object_input_stream& stream) override {
        if (kind == "Plain") return;
        if (kind == "Broken") throw std::runtime_error("broken fields");
        stream.read_value(value);
        std::uint8_t count = 0;
        stream.read_value(count);
        children.resize(count);
        for (auto& child : children) stream.read_object_reference(child);
    }
    std::string kind;
    std::uint8_t value = 0;
    std::vector<std::shared_ptr<zel::internalizable>> children;
};

class graph_stream : public zel::object_input_stream {
public:
    explicit graph_stream(zel::input_stream& source) : object_input_stream(source) {}
    std::vector<std::string> created;

protected:
    zel::internalizable* create_object(const std::string& class_name) override {
        created.push_back(class_name);
        if (class_name == "Refused") throw std::invalid_argument("no such class");
        return new node(class_name);
    }
};

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

std::string varint(std::uint32_t v) {
    std::string out;
    do {
        std::uint8_t b = v & 0x7F;
        v >>= 7;
        if (v) b |= 0x80;
        out.push_back(static_cast<char>(b));
    } while (v);
    return out;
}

std::string text(const std::string& s) { return varint(static_cast<std::uint32_t>(s.size())) + s; }

TEST(D3D11ObjectInputStream, NewObjectThenBackReferenceReadingNothing) {
    memory_source source(bytes({0x00, 0x00, 0x05}) + "Plain" + bytes({0x00, 0x7E}));
    graph_stream stream(source);
    std::shared_ptr<zel::internalizable> first, again;
    stream.read_object_reference(first);
    ASSERT_TRUE(first);
    EXPECT_EQ(static_cast<node&>(*first).kind, "Plain");
    EXPECT_EQ(stream.object_count(), 1u);
    EXPECT_EQ(stream.class_count(), 1u);
    EXPECT_EQ(source.position(), 8u);
    stream.read_object_reference(again);
    EXPECT_EQ(again, first);
    EXPECT_EQ(source.position(), 9u);  // the reference byte alone
    EXPECT_EQ(stream.created, std::vector<std::string>{"Plain"});
    std::uint8_t rest = 0;
    stream.read_value(rest);
    EXPECT_EQ(rest, 0x7E);
}

TEST(D3D11ObjectInputStream, ClassNamesAreReadOnceAndReferredToByNumber) {
    // Node(1) -> [Plain (new class 1), Node (class 0 again), object 1 again]
    const std::string data = bytes({0x00, 0x00}) + text("Node") + bytes({0x01, 0x03}) +  //
                             bytes({0x01, 0x01}) + text("Plain") +                        //
                             bytes({0x02, 0x00, 0x02, 0x00}) +                            //
                             bytes({0x01});
    memory_source source(data);
    graph_stream stream(source);
    std::shared_ptr<zel::internalizable> root;
    stream.read_object_reference(root);
    const auto& n = static_cast<node&>(*root);
    ASSERT_EQ(n.children.size(), 3u);
    EXPECT_EQ(static_cast<node&>(*n.children[0]).kind, "Plain");
    EXPECT_EQ(static_cast<node&>(*n.children[1]).kind, "Node");
    EXPECT_EQ(n.children[2], n.children[0]);
    EXPECT_EQ(stream.created, (std::vector<std::string>{"Node", "Plain", "Node"}));
    EXPECT_EQ(source.position(), data.size());
}

TEST(D3D11ObjectInputStream, SelfReferenceResolvesToItself) {
    memory_source source(bytes({0x00, 0x00}) + text("Node") + bytes({0x09, 0x01, 0x00}));
    graph_stream stream(source);
    std::shared_ptr<zel::internalizable> root;
    stream.read_object_reference(root);
    const auto& n = static_cast<node&>(*root);
    ASSERT_EQ(n.children.size(), 1u);
    EXPECT_EQ(n.children[0], root);
    EXPECT_EQ(stream.object_count(), 1u);
    static_cast<node&>(*root).children.clear();  // break the cycle
}

TEST(D3D11ObjectInputStream, SevenBitNumbers) {
    struct number {
        std::string bytes;
        std::uint32_t value;
    };
    const number numbers[] = {
        {bytes({0x00}), 0},
        {bytes({0x7F}), 127},
        {bytes({0xAC, 0x02}), 300},
        {bytes({0x80, 0x01}), 128},
        {bytes({0x80, 0x80, 0x00}), 0},  // padded encodings are accepted
        {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), 0xFFFFFFFFu},
    };
    for (const number& n : numbers) {
        memory_source source(n.bytes);
        graph_stream stream(source);
        EXPECT_EQ(stream.read_varint(), n.value) << n.value;
        EXPECT_EQ(source.position(), n.bytes.size());
        EXPECT_EQ(varint(n.value).size() <= n.bytes.size(), true);
    }
    EXPECT_EQ(varint(300), bytes({0xAC, 0x02}));
}

// The message each malformed stream ends in.
TEST(D3D11ObjectInputStream, MalformedStreamsAreRefusedWithTheirMessage) {
    struct malformed {
        const char* name;
        std::string data;
        std::string message;
    };
    const std::string one_plain = bytes({0x00, 0x00}) + text("Plain");
    const malformed cases[] = {
        {"object id 2 with one object", one_plain + bytes({0x02}), "Invalid object id 2"},
        {"object id 300 with none", bytes({0xAC, 0x02}), "Invalid object id 300"},
        {"largest 32-bit id", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), "Invalid object id 4294967295"},
        {"class id 2 with one class", one_plain + bytes({0x01, 0x02}), "Invalid class id 2"},
        {"empty stream", "", "Unexpected end-of-file: failed to read 1 bytes"},
        {"cut inside the object id", bytes({0x80}), "Unexpected end-of-file: failed to read 1 bytes"},
        {"cut before the class id", bytes({0x00}), "Unexpected end-of-file: failed to read 1 bytes"},
        {"cut inside the name length", bytes({0x00, 0x00, 0x85}), "Unexpected end-of-file: failed to read 1 bytes"},
        {"cut inside the class name", bytes({0x00, 0x00, 0x05}) + "Pla", "Unexpected end-of-file: failed to read 5 bytes"},
        {"cut inside the fields", bytes({0x00, 0x00}) + text("Node") + bytes({0x01, 0x02, 0x01, 0x01}) + text("Plain"),
         "Unexpected end-of-file: failed to read 1 bytes"},
        // Past five groups or past 32 bits the number is refused, not shifted
        // out of range.
        {"six groups", bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), "Variable-length integer does not fit in 32 bits"},
        {"33 bits", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x1F}), "Variable-length integer does not fit in 32 bits"},
        {"endless continuation", std::string(64, '\xFF'), "Variable-length integer does not fit in 32 bits"},
        // A forged length is not allocated up front: the string grows only
        // with bytes that really arrive.
        {"4 GB class name in 3 bytes", bytes({0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + "abc",
         "Unexpected end-of-file: failed to read 4294967295 bytes"},
        {"refused class", bytes({0x00, 0x00}) + text("Refused"), "(no error)"},
    };
    for (const malformed& m : cases) {
        memory_source source(m.data);
        graph_stream stream(source);
        std::shared_ptr<zel::internalizable> out;
        std::string message;
        try {
            message = error_message([&] {
                stream.read_object_reference(out);
                stream.read_object_reference(out);
            });
        } catch (const std::invalid_argument&) {
            message = "(no error)";
        }
        EXPECT_EQ(message, m.message) << m.name;
    }
}

TEST(D3D11ObjectInputStream, ErrorsCarryTheStreamsContext) {
    memory_source source(bytes({0x05}));
    graph_stream stream(source);
    std::shared_ptr<zel::internalizable> out;
    try {
        stream.read_object_reference(out);
        FAIL() << "no error";
    } catch (const zel::exceptions::contextual_exception& e) {
        EXPECT_NE(std::string(e.what()).find("memory"), std::string::npos) << e.what();
    }
}

TEST(D3D11ObjectInputStream, ObjectWhoseFieldsFailStaysListed) {
    memory_source source(bytes({0x00, 0x00}) + text("Broken") + bytes({0x00}));
    graph_stream stream(source);
    std::shared_ptr<zel::internalizable> out;
    EXPECT_THROW(stream.read_object_reference(out), std::runtime_error);
    EXPECT_FALSE(out);
    EXPECT_EQ(stream.object_count(), 1u);
    stream.read_object_reference(out);
    ASSERT_TRUE(out);
    EXPECT_EQ(static_cast<node&>(*out).kind, "Broken");
}

// New objects inside new objects' fields, `depth` deep: a chain of Nodes each
// holding the next, the last one a Plain.
std::string chain(std::uint32_t depth) {
    std::string out = varint(0) + varint(0) + text("Node") + bytes({0x00, 0x01});
    for (std::uint32_t k = 1; k < depth; ++k) out += varint(k) + varint(0) + bytes({0x00, 0x01});
    out += varint(depth) + varint(1) + text("Plain");
    return out;
}

TEST(D3D11ObjectInputStream, NestingIsLimitedInsteadOfExhaustingTheStack) {
    const std::uint32_t limit = static_cast<std::uint32_t>(zel::object_input_stream::max_nesting);
    {
        memory_source source(chain(limit - 1));
        graph_stream stream(source);
        std::shared_ptr<zel::internalizable> root;
        stream.read_object_reference(root);
        EXPECT_EQ(stream.object_count(), limit);
    }
    for (std::uint32_t depth : {limit, limit * 100}) {
        memory_source source(chain(depth));
        graph_stream stream(source);
        std::shared_ptr<zel::internalizable> root;
        EXPECT_EQ(error_message([&] { stream.read_object_reference(root); }), "Object graph nested too deeply")
            << depth;
        EXPECT_EQ(stream.created.size(), limit);
    }
}

}  // namespace
