// Scene-store files on disk: the form, the chunk tree with unknown chunks
// skipped, values read and written back, and files that are not scene stores.
// The main fixture is written by a separate Python program with `struct`, so
// the reader is checked against a writer that shares nothing with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/scenestore/form_reader.hpp"
#include "engine/zel/scenestore/item_references.hpp"
#include "engine/zel/scenestore/tests/record_io.hpp"
#include "engine/zel/tests/error_message.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace {

using namespace zel::scenestore;
using namespace zel::scenestore::testing;
using zel::iff_chunk_id;
using zel::testing::header;

// Writes two files: the scene as a tool would store it, with chunks of ids
// no reader knows at several levels, and the same scene without them.
const char* const fixture_writer = R"PY(
import struct, sys

def chunk(cid, content):
    assert len(cid) == 4
    out = cid.encode('ascii') + struct.pack('>I', len(content)) + content
    return out + (b'\0' if len(content) % 2 else b'')

def text(s):
    b = s.encode('utf-8') + b'\0'
    return b + (b'\0' if len(b) % 2 else b'')

def u32(v): return struct.pack('>I', v)
def f32(v): return struct.pack('>f', v)

def scene(extras):
    unknown = lambda cid, content: chunk(cid, content) if extras else b''
    parn_child = chunk('PARN', chunk('NAME', text('label')) + chunk('VSRC', chunk('COST', text('ab'))))
    position = chunk('PARN', chunk('NAME', text('position'))
                     + unknown('JUNK', b'xyz')
                     + chunk('VSRC', chunk('VEF3', chunk('COF1', f32(1.0)) + chunk('COF1', f32(-2.0))
                                                   + chunk('COF1', f32(0.5))))
                     + parn_child)
    item = chunk('ITEM', chunk('NAME', text('abc')) + unknown('XITM', chunk('PARN', b'')) + position)
    material = chunk('MTRL', chunk('NAME', text('steel'))
                     + chunk('PARN', chunk('NAME', text('roughness')) + chunk('VSRC', chunk('COF1', f32(0.25)))))
    group = chunk('GRP ', chunk('NAME', text('g')) + chunk('IREF', u32(1)) + chunk('IREF', u32(0)))
    top = (chunk('ROOT', u32(1)) + unknown('XTRA', chunk('DEEP', chunk('ROOT', u32(9))) + b'odd')
           + material + item + group + unknown('LAST', b'q'))
    return chunk('FORM', b'ZSCS' + top)

with open(sys.argv[1], 'wb') as f: f.write(scene(True))
with open(sys.argv[2], 'wb') as f: f.write(scene(False))
)PY";

std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A chunk as the walk below understands it: children, a value-source record,
// a text or a number.
struct node {
    std::uint32_t id = 0;
    std::vector<node> children;
    source_ptr value;
    std::string text;
    std::uint32_t number = 0;
};

bool is_container(std::uint32_t id) {
    return id == iff_chunk_id("MTRL") || id == iff_chunk_id("ITEM") || id == iff_chunk_id("PARN") ||
           id == iff_chunk_id("GRP ");
}

// The child loop of every record: known ids are read, others skipped whole.
std::vector<node> walk(chunk_reader& parent, importer_context& context) {
    std::vector<node> out;
    while (parent.has_more()) {
        chunk_reader child(parent);
        node n;
        n.id = child.id();
        if (is_container(n.id))
            n.children = walk(child, context);
        else if (n.id == iff_chunk_id("VSRC"))
            n.value = animatable_value_source_base::read_record(child, context);
        else if (n.id == iff_chunk_id("NAME"))
            n.text = child.read_string();
        else if (n.id == iff_chunk_id("ROOT") || n.id == iff_chunk_id("IREF"))
            n.number = child.read_uint32();
        else
            continue;
        out.push_back(std::move(n));
    }
    return out;
}

void write(zel::iff_chunk_writer& parent, const std::vector<node>& nodes) {
    exporter_context context;
    for (const node& n : nodes) {
        zel::iff_chunk_writer w(parent, n.id);
        if (is_container(n.id))
            write(w, n.children);
        else if (n.value)
            animatable_value_source_base::write_record(w, n.value, context);
        else if (n.id == iff_chunk_id("NAME"))
            w.write_string(n.text);
        else
            w.write_uint32(n.number);
    }
}

const node& child(const node& n, std::size_t i) { return n.children.at(i); }

TEST(ScenestoreFile, IndependentlyWrittenSceneIsWalkedAndWrittenBack) {
    if (std::system("python3 -c pass > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    zel::testing::temp_folder folder;
    write_file(folder / "writer.py", fixture_writer);
    const auto input = folder / "scene.zelscenestore";
    const auto expected = folder / "expected.zelscenestore";
    const std::string command =
        "python3 '" + (folder / "writer.py").string() + "' '" + input.string() + "' '" + expected.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    zel::file_input_stream file(input.string());
    zel::data_input_stream data(file, 0, true);
    importer_context context;
    std::vector<node> top;
    {
        form_reader form(data, file);
        top = walk(form.chunks(), context);
    }
    EXPECT_EQ(file.position(), file.size());

    // ROOT, MTRL, ITEM, GRP: the unknown top-level chunks are gone.
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0].number, 1u);
    const node& material = top[1];
    EXPECT_EQ(child(material, 0).text, "steel");
    EXPECT_EQ(value_at<float>(child(child(material, 1), 1).value, 3.0f), 0.25f);
    const node& position = child(top[2], 1);
    EXPECT_EQ(child(position, 0).text, "position");
    EXPECT_EQ((value_at<zel::math::vector<float, 3>>(child(position, 1).value, 0.0f)),
              (zel::math::vector<float, 3>{1.0f, -2.0f, 0.5f}));
    EXPECT_EQ(value_at<std::string>(child(child(position, 2), 1).value, 0.0f), "ab");
    EXPECT_EQ(child(top[3], 2).number, 0u);

    zel::memory_output_stream out;
    zel::data_output_stream sink(out, true);
    {
        zel::iff_chunk_writer form(sink, out, iff_chunk_id("FORM"));
        form.write_uint32(iff_chunk_id("ZSCS"));
        write(form, top);
    }
    EXPECT_EQ(out.bytes(), file_bytes(expected));
}

struct bad_file_case {
    const char* name;
    std::string bytes;
    std::string message;
};

void PrintTo(const bad_file_case& c, std::ostream* os) { *os << c.name; }

class BadScenestoreFiles : public ::testing::TestWithParam<bad_file_case> {};

TEST_P(BadScenestoreFiles, AreRefusedNamingTheFile) {
    zel::testing::temp_folder folder;
    const auto path = folder / "bad.zelscenestore";
    write_file(path, GetParam().bytes);
    zel::file_input_stream file(path.string());
    zel::data_input_stream data(file, 0, true);
    try {
        form_reader form(data, file);
        while (form.chunks().has_more()) {
            chunk_reader top(form.chunks());
            if (top.id() == iff_chunk_id("ROOT")) top.read_uint32();
        }
        FAIL() << "accepted";
    } catch (const zel::exceptions::contextual_exception& e) {
        EXPECT_EQ(e.message(), GetParam().message);
        EXPECT_NE(std::string(e.what()).find("bad.zelscenestore"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenestoreFiles,
    ::testing::Values(
        bad_file_case{"another_container", chunk("RIFF", "WAVE"), "Not an zel scenestore file"},
        bad_file_case{"another_form_type", chunk("FORM", "AIFF"), "Not an zel scenestore file"},
        bad_file_case{"foreign_file_with_large_size", header("RIFF", 0x7FFFFFFFu), "Not an zel scenestore file"},
        bad_file_case{"empty_form", chunk("FORM", ""), "Attempted to read past end of IFF chunk \"FORM\""},
        bad_file_case{"truncated_form", header("FORM", 4000) + "ZSCS" + chunk("ROOT", be32(1)),
                      "IFF chunk \"FORM\" extends past end of file"},
        bad_file_case{"empty_root", chunk("FORM", "ZSCS" + chunk("ROOT", "")),
                      "Attempted to read past end of IFF chunk \"ROOT\""},
        bad_file_case{"top_chunk_beyond_form", chunk("FORM", "ZSCS" + header("ITEM", 0xFFFFFFF0u)),
                      "IFF chunk \"ITEM\" does not fit in its enclosing chunk \"FORM\""}),
    [](const auto& info) { return std::string(info.param.name); });

struct collection_case {
    const char* name;
    std::string block;
    std::vector<std::uint32_t> indices;
    std::string message;
};

void PrintTo(const collection_case& c, std::ostream* os) { *os << c.name; }

class ItemCollectionBlocks : public ::testing::TestWithParam<collection_case> {};

TEST_P(ItemCollectionBlocks, RecordTheRequestedIndices) {
    const collection_case& c = GetParam();
    chunk_bytes b(chunk("CNST", c.block));
    std::map<weak_item_collection*, std::vector<std::uint32_t>> requests;
    b.context.collection_requests = &requests;
    // The block only keys its request by the collection's address; any
    // object's address stands in for one here.
    int stand_in = 0;
    auto& collection = *reinterpret_cast<weak_item_collection*>(&stand_in);
    std::string message;
    try {
        read_item_collection(collection, b.outer, b.context);
    } catch (const zel::exceptions::any_error& e) {
        message = e.message();
    }
    EXPECT_EQ(message, c.message);
    if (c.message.empty()) {
        ASSERT_EQ(requests.count(&collection), 1u);
        EXPECT_EQ(requests[&collection], c.indices);
    } else {
        EXPECT_TRUE(requests.empty()) << "nothing is sized by a count the chunk cannot hold";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemCollectionBlocks,
    ::testing::Values(collection_case{"empty", be32(0), {}, ""},
                      collection_case{"item_and_empty_entry", be32(2) + be32(3) + be32(0), {3, 0}, ""},
                      collection_case{"count_beyond_chunk", be32(0x40000000u) + be32(1) + be32(2), {},
                                      "Attempted to read past end of IFF chunk \"CNST\""},
                      collection_case{"one_index_short", be32(3) + be32(1) + be32(2), {},
                                      "Attempted to read past end of IFF chunk \"CNST\""}),
    [](const auto& info) { return std::string(info.param.name); });

struct reference_case {
    const char* name;
    std::string joint;
    std::vector<std::uint32_t> indices;
    std::string message;
};

void PrintTo(const reference_case& c, std::ostream* os) { *os << c.name; }

class ItemReferences : public ::testing::TestWithParam<reference_case> {};

TEST_P(ItemReferences, EachConsumeOneChild) {
    const reference_case& c = GetParam();
    chunk_bytes b(chunk("JOIN", c.joint));
    std::vector<std::uint32_t> indices;
    const std::string message = zel::testing::error_message([&] {
        read_item_reference(b.outer, indices);
        read_item_reference(b.outer, indices);
    });
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(indices, c.indices);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemReferences,
    ::testing::Values(
        reference_case{"two_items", chunk("IREF", be32(5)) + chunk("IREF", be32(0)), {5, 0}, "(no error)"},
        reference_case{"other_id_stands_for_none", chunk("BODY", be32(9)) + chunk("IREF", be32(3)), {0, 3},
                       "(no error)"},
        reference_case{"no_child_left", chunk("IREF", be32(7)), {7, 0}, "(no error)"},
        reference_case{"empty_reference", chunk("IREF", ""), {}, "Attempted to read past end of IFF chunk \"IREF\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
