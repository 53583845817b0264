// The IFF chunk reader and writer: value encodings, the child loop, pad
// bytes, bounds of outside input, and the writer's size patching.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/zel/data_input_stream.hpp"
#include "engine/zel/data_output_stream.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/iff_chunk.hpp"
#include "engine/zel/iff_chunk_reader.hpp"
#include "engine/zel/iff_chunk_writer.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/memory_output_stream.hpp"
#include "engine/zel/tests/error_message.hpp"
#include "engine/zel/tests/iff_bytes.hpp"
#include "engine/zel/tests/stream_memory_source.hpp"

namespace {

using zel::testing::error_message;

using zel::testing::be32;
using zel::testing::be_float;
using zel::testing::chunk;
using zel::testing::header;
using zel::testing::iff_text;
using reader = zel::iff_chunk_reader<unsigned int>;

// A big-endian stream over bytes, as the scene store opens its files.
struct source {
    explicit source(std::string bytes) : memory(std::move(bytes)), data(memory, 0, true) {}
    zel::testing::memory_source memory;
    zel::data_input_stream data;
};

struct value_case {
    const char* name;
    std::string content;
    std::function<std::string(reader&)> read;
    std::string expected;
};

void PrintTo(const value_case& c, std::ostream* os) { *os << c.name; }

class IffValues : public ::testing::TestWithParam<value_case> {};

TEST_P(IffValues, ReadsTheEncodingAndNothingMore) {
    const value_case& c = GetParam();
    source s(chunk("TEST", c.content));
    reader r(s.data, s.memory);
    EXPECT_EQ(c.read(r), c.expected);
    EXPECT_FALSE(r.has_more()) << "the value must take the whole content";
    r.close();
    EXPECT_EQ(s.memory.position(), s.memory.size());
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, IffValues,
    ::testing::Values(
        value_case{"uint32_big_endian", be32(0x01020304u), [](reader& r) { return std::to_string(r.read_uint32()); },
                   "16909060"},
        value_case{"int32_twos_complement", be32(0xFFFFFFFEu),
                   [](reader& r) { return std::to_string(r.read_int32()); }, "-2"},
        value_case{"float_ieee_single", be_float(-1.5f), [](reader& r) { return std::to_string(r.read_float()); },
                   "-1.500000"},
        value_case{"bool_any_nonzero_is_true", std::string(1, '\x02'),
                   [](reader& r) { return std::string(r.read_bool() ? "true" : "false"); }, "true"},
        value_case{"bool_zero_is_false", std::string(1, '\0'),
                   [](reader& r) { return std::string(r.read_bool() ? "true" : "false"); }, "false"},
        value_case{"text_of_even_length_has_pad", std::string("ab\0\0", 4), [](reader& r) { return r.read_string(); },
                   "ab"},
        value_case{"text_of_odd_length_has_no_pad", std::string("abc\0", 4),
                   [](reader& r) { return r.read_string(); }, "abc"},
        value_case{"empty_text_is_two_zero_bytes", std::string(2, '\0'), [](reader& r) { return r.read_string(); },
                   ""},
        value_case{"uint32_quad_in_order", be32(1) + be32(2) + be32(3) + be32(4),
                   [](reader& r) {
                       const auto q = r.read_uint32_quad();
                       return std::to_string(q[0]) + std::to_string(q[1]) + std::to_string(q[2]) +
                              std::to_string(q[3]);
                   },
                   "1234"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IffChunkReader, ChildLoopFindsSiblingsAfterPadBytesAndSkipsUnreadContent) {
    // An odd child (pad byte), a nested chunk nobody reads, and a last
    // child whose pad byte is counted in the parent's size.
    const std::string nested = chunk("SKIP", chunk("DEEP", be32(7)) + chunk("NAME", iff_text("x")));
    const std::string content =
        "ZSCS" + chunk("ODD1", "xyz") + nested + chunk("ROOT", be32(42)) + chunk("LAST", "q");
    source s(chunk("FORM", content) + "trailing bytes are not read");
    std::vector<std::string> seen;
    std::uint32_t root = 0;
    {
        reader form(s.data, s.memory);
        EXPECT_EQ(form.id(), zel::iff_chunk_id("FORM"));
        EXPECT_EQ(form.read_uint32(), zel::iff_chunk_id("ZSCS"));
        while (form.has_more()) {
            reader child(form);
            seen.push_back(reader::fourcc_text(child.id()));
            if (child.id() == zel::iff_chunk_id("ROOT")) root = child.read_uint32();
            if (child.id() == zel::iff_chunk_id("ODD1")) {
                EXPECT_TRUE(child.padded());
            }
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"ODD1", "SKIP", "ROOT", "LAST"}));
    EXPECT_EQ(root, 42u);
    EXPECT_EQ(s.memory.position(), chunk("FORM", content).size());
}

struct overrun_case {
    const char* name;
    std::string file;
    std::function<void(reader&)> act;
    std::string message;
};

void PrintTo(const overrun_case& c, std::ostream* os) { *os << c.name; }

class IffOverruns : public ::testing::TestWithParam<overrun_case> {};

TEST_P(IffOverruns, FailWithTheChunksMessage) {
    const overrun_case& c = GetParam();
    source s(c.file);
    EXPECT_EQ(error_message([&] {
                  reader outer(s.data, s.memory);
                  c.act(outer);
              }),
              c.message);
}

const auto read_string = [](reader& r) { r.read_string(); };
const auto read_uint32 = [](reader& r) { r.read_uint32(); };
const auto open_child = [](reader& r) {
    r.read_uint32();
    reader child(r);
};

INSTANTIATE_TEST_SUITE_P(
    Cases, IffOverruns,
    ::testing::Values(
        overrun_case{"text_without_terminator", chunk("NAME", "abc"), read_string,
                     "Attempted to read past end of IFF chunk \"NAME\""},
        overrun_case{"text_pad_beyond_content", chunk("NAME", std::string("ab\0", 3)), read_string,
                     "Attempted to read past end of IFF chunk \"NAME\""},
        overrun_case{"number_from_empty_content", chunk("ROOT", ""), read_uint32,
                     "Attempted to read past end of IFF chunk \"ROOT\""},
        overrun_case{"number_straddling_the_end", chunk("ROOT", "abc"), read_uint32,
                     "Attempted to read past end of IFF chunk \"ROOT\""},
        overrun_case{"child_header_straddling_parent_end", chunk("FORM", "ZSCS" + std::string("ITE")), open_child,
                     "Attempted to read past end of IFF chunk \"FORM\""},
        overrun_case{"child_larger_than_parent", chunk("FORM", "ZSCS" + header("BIG ", 64) + be32(1)), open_child,
                     "IFF chunk \"BIG \" does not fit in its enclosing chunk \"FORM\""},
        overrun_case{"child_pad_outside_parent", header("FORM", 13) + "ZSCS" + header("ODD1", 1) + "x" + '\0',
                     open_child,
                     "IFF chunk \"ODD1\" does not fit in its enclosing chunk \"FORM\""},
        overrun_case{"chunk_beyond_end_of_file", header("FORM", 0xFFFFFFF0u) + "ZSCS", read_uint32,
                     "IFF chunk \"FORM\" extends past end of file"},
        overrun_case{"pad_byte_missing_at_end_of_file", header("FORM", 5) + "ZSCS!", read_uint32,
                     "IFF chunk \"FORM\" extends past end of file"},
        overrun_case{"file_ends_inside_header", std::string("FOR"), read_uint32,
                     "Unexpected end-of-file: failed to read 4 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IffChunkReader, ErrorsNameTheStreamAndUnwindPastOpenChunks) {
    source s(chunk("FORM", "ZSCS" + chunk("ITEM", chunk("NAME", "abc"))) + "next");
    try {
        reader form(s.data, s.memory);
        form.read_uint32();
        reader item(form);
        reader name(item);
        name.read_string();
        FAIL();
    } catch (const zel::exceptions::any_error& e) {
        // Open chunks close while the error passes; none of them may
        // raise a second error.
        EXPECT_EQ(std::string(e.what()), "memory: Attempted to read past end of IFF chunk \"NAME\"");
    }
    EXPECT_EQ(s.memory.size() - s.memory.position(), 4u) << "the outermost chunk closed after its content";
}

TEST(IffChunkWriter, PatchesSizesAndPadsOddContent) {
    zel::memory_output_stream out;
    zel::data_output_stream data(out, true);
    {
        zel::iff_chunk_writer form(data, out, zel::iff_chunk_id("FORM"));
        form.write_uint32(zel::iff_chunk_id("ZSCS"));
        {
            zel::iff_chunk_writer five(form, zel::iff_chunk_id("FIVE"));
            five.write_uint32(9);
            five.write_bool(true);
        }
        {
            zel::iff_chunk_writer four(form, zel::iff_chunk_id("FOUR"));
            four.write_float(2.0f);
        }
        zel::iff_chunk_writer text(form, zel::iff_chunk_id("NAME"));
        text.write_string("ab");
        text.end();
        zel::iff_chunk_writer odd(form, zel::iff_chunk_id("ODD "));
        odd.write_string("abc");
        odd.write_float_triple({1.0f, -2.0f, 0.5f});
        odd.write_int32(-1);
        odd.write_uint8(7);
    }
    const std::string expected =
        chunk("FORM", "ZSCS" + chunk("FIVE", be32(9) + "\x01") + chunk("FOUR", be_float(2.0f)) +
                          chunk("NAME", iff_text("ab")) +
                          chunk("ODD ", iff_text("abc") + be_float(1.0f) + be_float(-2.0f) + be_float(0.5f) +
                                            be32(0xFFFFFFFFu) + "\x07"));
    EXPECT_EQ(out.bytes(), expected);
    // Size 5 is followed by one pad byte; size 4 by none.
    EXPECT_EQ(out.bytes().substr(12, 8), header("FIVE", 5));
    EXPECT_EQ(out.bytes().substr(26, 8), header("FOUR", 4));
}

TEST(IffChunkWriter, RefusesTextThatCouldNotBeReadBack) {
    zel::memory_output_stream out;
    zel::data_output_stream data(out, true);
    zel::iff_chunk_writer name(data, out, zel::iff_chunk_id("NAME"));
    EXPECT_EQ(error_message([&] { name.write_string(std::string("a\0b", 3)); }),
              "Text with a zero byte cannot be written to IFF chunk \"NAME\"");
}

TEST(IffChunkWriter, WritesWhatTheReaderReadsBack) {
    zel::memory_output_stream out;
    zel::data_output_stream data(out, true);
    {
        zel::iff_chunk_writer outer(data, out, zel::iff_chunk_id("OUTR"));
        for (const char* text : {"", "a", "ab", "abc"}) {
            zel::iff_chunk_writer name(outer, zel::iff_chunk_id("NAME"));
            name.write_string(text);
        }
    }
    source s(out.bytes());
    reader outer(s.data, s.memory);
    std::vector<std::string> texts;
    while (outer.has_more()) {
        reader name(outer);
        texts.push_back(name.read_string());
        EXPECT_FALSE(name.has_more());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"", "a", "ab", "abc"}));
}

}  // namespace
