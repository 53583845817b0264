#include <gtest/gtest.h>

#include <thread>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/loaded_data_digest.hpp"
#include "engine/zel/object_input_stream.hpp"
#include "engine/zel/tests/stream_memory_source.hpp"

namespace {

using zel::data_input_stream;
using zel::testing::memory_source;

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

struct varint_case {
    std::string encoded;
    std::uint32_t value;
};

TEST(StreamData, VarintsDecode) {
    const varint_case cases[] = {
        {bytes({0x00}), 0},
        {bytes({0x7F}), 127},
        {bytes({0x80, 0x01}), 128},
        {bytes({0xFF, 0x7F}), 16383},
        {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), 0xFFFFFFFFu},
        {bytes({0x80, 0x80, 0x80, 0x80, 0x00}), 0},
    };
    for (const auto& c : cases) {
        memory_source source(c.encoded + "rest");
        data_input_stream in(source, 0, false);
        EXPECT_EQ(in.read_varint(), c.value);
        EXPECT_EQ(source.position(), c.encoded.size()) << "a varint reads exactly its own bytes";
    }
}

TEST(StreamData, VarintsWiderThan32BitsAreRejected) {
    for (const std::string& encoded : {bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x10}), bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
                                       bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})}) {
        memory_source source(encoded);
        data_input_stream in(source, 0, false);
        try {
            in.read_varint();
            FAIL() << "accepted an overlong varint";
        } catch (const zel::exceptions::any_error& e) {
            EXPECT_EQ(e.message(), "Variable-length integer does not fit in 32 bits");
        }
    }
}

TEST(StreamData, TruncatedDataThrowsEofWithTheCount) {
    memory_source source(bytes({0x80}));
    data_input_stream in(source, 0, false);
    EXPECT_THROW(in.read_varint(), zel::eof_reached);

    memory_source short_source("abc");
    data_input_stream short_in(short_source, 0, false);
    char buffer[8];
    try {
        short_in.read_fully(buffer, 8);
        FAIL();
    } catch (const zel::eof_reached& e) {
        EXPECT_EQ(e.message(), "Unexpected end-of-file: failed to read 8 bytes");
        EXPECT_STREQ(e.what(), "memory: Unexpected end-of-file: failed to read 8 bytes");
    }
    EXPECT_NO_THROW(short_in.read_fully(buffer, 0));
}

TEST(StreamData, SwapBytesReversesFixedWidthValues) {
    for (bool swap : {true, false}) {
        memory_source source(bytes({0x00, 0x00, 0x00, 0x2A}));
        data_input_stream in(source, 0, swap);
        std::uint32_t v = 0;
        in.read_value(v);
        EXPECT_EQ(v, swap ? 42u : 704643072u);
    }
}

TEST(StreamData, StringsAreLengthPrefixed) {
    memory_source source(bytes({0x00, 0x03}) + "abcZ");
    data_input_stream in(source, 0, false);
    std::string s = "old";
    in.read_string(s);
    EXPECT_EQ(s, "");
    in.read_string(s);
    EXPECT_EQ(s, "abc");
}

TEST(StreamData, LongStringsArriveWholeAndForgedLengthsFailWithoutTheirMemory) {
    std::string payload(200000, 'q');
    std::string encoded;
    for (std::uint32_t v = static_cast<std::uint32_t>(payload.size()); ; v >>= 7) {
        encoded.push_back(static_cast<char>((v & 0x7F) | (v >= 0x80 ? 0x80 : 0)));
        if (v < 0x80) break;
    }
    memory_source source(encoded + payload);
    data_input_stream in(source, 0, false);
    std::string s;
    in.read_string(s);
    EXPECT_EQ(s, payload);

    // Claims 4 GiB - 1 with three bytes behind it.
    memory_source forged(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + "abc");
    data_input_stream forged_in(forged, 0, false);
    EXPECT_THROW(forged_in.read_string(s), zel::eof_reached);
    EXPECT_LE(s.capacity(), 1u << 20);
}

TEST(StreamData, MainThreadReadsInsideTheWindowFeedTheDigest) {
    const auto saved = zel::loaded_data_digest::save();
    zel::loaded_data_digest::reset();
    zel::loaded_data_digest::enable(true);
    const auto start = zel::loaded_data_digest::value();
    memory_source source(std::string(64, 'x'));
    data_input_stream in(source, 0, false);
    char buffer[16];
    in.read_fully(buffer, 2);  // below the window
    EXPECT_EQ(zel::loaded_data_digest::value(), start);
    in.read_fully(buffer, 16);
    const auto after = zel::loaded_data_digest::value();
    EXPECT_NE(after, start);
    zel::loaded_data_digest::enable(false);
    in.read_fully(buffer, 16);
    EXPECT_EQ(zel::loaded_data_digest::value(), after) << "the switch is off";
    EXPECT_EQ(std::string(buffer, 16), std::string(16, 'x')) << "feeding never alters the bytes";
    zel::loaded_data_digest::restore(saved);
}

// A test object: an integer and a reference to another object.
struct node : zel::internalizable {
    std::uint32_t value = 0;
    std::shared_ptr<zel::internalizable> next;
    void internalize(zel::object_input_stream& in) override {
        value = in.read_varint();
        in.read_object(next);
    }
};

class node_reader : public zel::object_input_stream {
public:
    using object_input_stream::object_input_stream;
    std::vector<std::string> created;

protected:
    zel::internalizable* create_object(const std::string& class_name) override {
        created.push_back(class_name);
        return class_name == "none" ? nullptr : new node;
    }
};

// Object 0 (class 0 "node", value 7) referring to object 1 (class 0, value
// 8) referring back to object 0.
std::string two_node_cycle() { return bytes({0, 0, 4}) + "node" + bytes({7, 1, 0, 8, 0}); }

TEST(StreamObject, GraphsWithBackReferencesRebuild) {
    memory_source source(two_node_cycle() + bytes({1}));
    node_reader in(source, 0, false);
    std::shared_ptr<zel::internalizable> first;
    in.read_object(first);
    auto* a = dynamic_cast<node*>(first.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 7u);
    auto* b = dynamic_cast<node*>(a->next.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value, 8u);
    EXPECT_EQ(b->next, first) << "the back reference is the same shared object";
    std::shared_ptr<zel::internalizable> again;
    in.read_object(again);
    EXPECT_EQ(again, a->next);
    EXPECT_EQ(in.created, (std::vector<std::string>{"node", "node"}));
    a->next.reset();  // break the cycle so the objects are freed
}

TEST(StreamObject, IdsBeyondTheirTablesFail) {
    struct bad_case {
        std::string data;
        std::string message;
    };
    const bad_case cases[] = {
        {bytes({1}), "Invalid object id 1"},
        {bytes({0, 0, 4}) + "node" + bytes({7, 1, 2}), "Invalid class id 2"},
        {bytes({0, 0, 4}) + "none", "Cannot create an object of class none"},
    };
    for (const auto& c : cases) {
        memory_source source(c.data);
        node_reader in(source, 0, false);
        std::shared_ptr<zel::internalizable> out;
        try {
            in.read_object(out);
            FAIL() << c.message;
        } catch (const zel::exceptions::any_error& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_STREQ(e.what(), ("memory: " + c.message).c_str());
        }
    }
}

TEST(StreamObject, DeeplyNestedGraphsAreRejected) {
    // Each new object's field is the next new object: 0,0,"node",v, 1,0,v, 2,0,v, ...
    std::string data = bytes({0, 0, 4}) + "node" + bytes({1});
    for (std::uint32_t id = 1; id < 3000; ++id) {
        std::string v;
        for (std::uint32_t x = id;; x >>= 7) {
            v.push_back(static_cast<char>((x & 0x7F) | (x >= 0x80 ? 0x80 : 0)));
            if (x < 0x80) break;
        }
        data += v + bytes({0, 1});
    }
    memory_source source(data);
    node_reader in(source, 0, false);
    std::shared_ptr<zel::internalizable> out;
    try {
        in.read_object(out);
        FAIL();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_EQ(e.message(), "Object graph nested too deeply");
    }
}

TEST(StreamIff, ChunkIdsAndOverrunText) {
    EXPECT_EQ(zel::iff_chunk_id_text(0x464F524Du), "FORM");
    try {
        zel::raise_iff_chunk_overrun(0x4E414D45u);
        FAIL();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_EQ(e.message(), "Attempted to read past end of IFF chunk \"NAME\"");
    }
}

}  // namespace
