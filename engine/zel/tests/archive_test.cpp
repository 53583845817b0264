#include <gtest/gtest.h>

#include <fstream>

#include <boost/filesystem/operations.hpp>

#include "engine/zel/archive.hpp"
#include "engine/zel/archive_writer.hpp"
#include "engine/zel/content_scramble.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/native_file_output_stream.hpp"
#include "engine/zel/relative_path.hpp"
#include "engine/zel/stream_contents.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/xml_document.hpp"

namespace {

using zel::archive;
using zel::archive_writer;
using path = boost::filesystem::path;
using compression = archive_writer::compression;

// Every test starts and ends with nothing mounted and loose files allowed.
class Archive : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zel::mounted_archives.empty()); }
    void TearDown() override {
        zel::allow_loose_files = true;
        EXPECT_TRUE(zel::mounted_archives.empty());
    }

    path file(const std::string& name) const { return (dir / name).string(); }
    path data_folder() const { return file("data"); }

    std::string read_all(const path& p) const {
        zel::file_input_stream in(p);
        const auto contents = zel::read_stream_contents(in);
        return std::string(reinterpret_cast<const char*>(contents.data.get()), contents.size);
    }

    std::string disk_bytes(const path& p) const {
        std::ifstream in(p.string(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void write_raw(const path& p, std::string bytes, bool scramble = true) const {
        if (scramble) zel::content_scramble::scramble(bytes.data(), bytes.size());
        std::ofstream(p.string(), std::ios::binary) << bytes;
    }

    zel::testing::temp_folder dir;
};

std::string pattern(std::size_t size, unsigned seed) {
    std::string s(size, '\0');
    for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 31 + seed) % 251);
    return s;
}

struct format_case {
    std::uint32_t version;
    compression mode;
};

TEST_F(Archive, EntriesReadBackInEveryFormat) {
    const format_case cases[] = {{42, compression::none},
                                 {43, compression::none},
                                 {43, compression::when_smaller},
                                 {43, compression::always}};
    const std::string compressible(5000, 'a');
    const std::string noisy = pattern(3000, 7);
    for (const auto& c : cases) {
        archive_writer writer(c.version);
        writer.add("Models/Box.bin", compressible, c.mode);
        writer.add("noise.bin", noisy, c.mode);
        writer.add("empty.txt", "", c.mode);
        writer.write(file("a.dat"));
        archive a(file("a.dat"), data_folder());
        EXPECT_EQ(read_all(data_folder() / "models/box.bin"), compressible);
        EXPECT_EQ(read_all(data_folder() / "noise.bin"), noisy);
        EXPECT_EQ(read_all(data_folder() / "empty.txt"), "");
        const auto* box = a.find(zel::resolve_content_path(data_folder() / "models/box.bin"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->size, compressible.size());
        EXPECT_EQ(box->stored_size > 0, c.mode != compression::none) << "version " << c.version;
    }
}

TEST_F(Archive, LaterMountsOverrideEarlierOnesUntilUnmounted) {
    for (const char* name : {"first.dat", "second.dat"}) {
        archive_writer writer;
        writer.add("shared.txt", name);
        writer.add(std::string("only_") + name, "x");
        writer.write(file(name));
    }
    archive first(file("first.dat"), data_folder());
    {
        archive second(file("second.dat"), data_folder());
        EXPECT_EQ(zel::mounted_archives.size(), 2u);
        EXPECT_EQ(read_all(data_folder() / "shared.txt"), "second.dat");
        EXPECT_EQ(read_all(data_folder() / "only_first.dat"), "x");
    }
    EXPECT_EQ(zel::mounted_archives.size(), 1u);
    EXPECT_EQ(read_all(data_folder() / "shared.txt"), "first.dat");
}

TEST_F(Archive, LookupIgnoresCaseBackslashesAndDotSegments) {
    archive_writer writer;
    writer.add("Textures/Sky.DDS", "sky");
    writer.write(file("a.dat"));
    archive a(file("a.dat"), file("Data") / "");  // a trailing separator names the same folder
    const std::string base = file("Data").string();
    for (const std::string& p : {base + "/textures/sky.dds", base + "\\TEXTURES\\SKY.dds", base + "/x/../Textures/./Sky.DDS"})
        EXPECT_EQ(read_all(p), "sky") << p;
    EXPECT_TRUE(zel::file_exists(base + "/TEXTURES/sky.dds"));
    EXPECT_FALSE(zel::file_exists(base + "/textures/sun.dds"));
}

TEST_F(Archive, DuplicateNamesKeepTheFirstRecord) {
    archive_writer writer(42);
    writer.add("a.txt", "first");
    writer.add("A.TXT", "second");
    writer.add("b.txt", "bee");
    writer.write(file("a.dat"));
    archive a(file("a.dat"), data_folder());
    EXPECT_EQ(a.entries().size(), 2u);
    EXPECT_EQ(read_all(data_folder() / "a.txt"), "first");
    EXPECT_EQ(read_all(data_folder() / "b.txt"), "bee") << "the skipped record still occupies its bytes";
}

TEST_F(Archive, EntryOffsetsFollowTheIndexInOrder) {
    struct layout_case {
        std::uint32_t version;
        std::vector<archive_writer::index_record> records;
        std::vector<std::uint64_t> expected_offsets;  // relative to the end of the index
    };
    const layout_case cases[] = {
        {42, {{"a", 10, 0}, {"b", 20, 0}}, {0, 10}},
        {43, {{"a", 100, 6}, {"b", 50, 9}}, {0, 6}},
        {43, {{"a", 10, 0}, {"b", 50, 9}}, {0, 10}},  // stored as is: its size
    };
    for (const auto& c : cases) {
        const std::string index = archive_writer::index_bytes(c.version, c.records);
        write_raw(file("a.dat"), index + std::string(100, '\0'));
        archive a(file("a.dat"), data_folder());
        for (std::size_t i = 0; i < c.records.size(); ++i) {
            const auto* e = a.find(zel::resolve_content_path(data_folder() / c.records[i].name));
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->offset, index.size() + c.expected_offsets[i]) << "version " << c.version << " entry " << i;
        }
    }
}

TEST_F(Archive, SeekAndReadStayInsideTheEntry) {
    archive_writer writer(42);
    writer.add("before.bin", "XXXX");
    writer.add("e.bin", "0123456789");
    writer.add("after.bin", "YYYY");
    writer.write(file("a.dat"));
    archive a(file("a.dat"), data_folder());
    zel::file_input_stream in(data_folder() / "e.bin");
    EXPECT_EQ(in.size(), 10u);
    char buffer[32];
    in.seek(6);
    EXPECT_EQ(in.position(), 6u);
    ASSERT_EQ(in.read(buffer, 32), 4u) << "only the rest of the entry";
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(in.position(), 10u);
    in.seek(10);
    EXPECT_EQ(in.read(buffer, 1), 0u);
    in.seek(2);
    EXPECT_EQ(in.skip(100), 8u);
    try {
        in.seek(11);
        FAIL();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_EQ(e.message(), "Attempted to seek past end of file");
    }
}

TEST_F(Archive, LooseFilesAreTheFallbackUnlessDisallowed) {
    archive_writer writer;
    writer.add("packed.txt", "packed");
    writer.write(file("a.dat"));
    archive a(file("a.dat"), data_folder());
    boost::filesystem::create_directories(data_folder() / "sub");
    std::ofstream((data_folder() / "sub/loose.txt").string()) << "loose";
    EXPECT_EQ(read_all(data_folder() / "sub\\loose.txt"), "loose") << "loose bytes are not scrambled";
    EXPECT_TRUE(zel::file_exists(data_folder() / "sub"));

    try {
        zel::file_input_stream in(data_folder() / "missing.txt");
        FAIL();
    } catch (const zel::native_file_error& e) {
        EXPECT_EQ(e.message(), "attempt_open() 2: No such file or directory");
    }

    zel::allow_loose_files = false;
    EXPECT_EQ(read_all(data_folder() / "packed.txt"), "packed");
    EXPECT_FALSE(zel::file_exists(data_folder() / "sub/loose.txt"));
    try {
        zel::file_input_stream in(data_folder() / "sub/loose.txt");
        FAIL();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_EQ(e.message(), "No such file or directory");
        EXPECT_EQ(std::string(e.what()), (data_folder() / "sub/loose.txt").string() + ": No such file or directory");
    }
}

// Archives made wrong, by accident or on purpose: each fails with its own
// error, mounts nothing and sizes nothing from the forged numbers.
TEST_F(Archive, MalformedIndexesFailCleanly) {
    using records = std::vector<archive_writer::index_record>;
    const std::string good43 = archive_writer::index_bytes(43, records{{"a", 4, 0}}) + "abcd";
    std::string wrong_magic = good43;
    wrong_magic[0] = 'X';
    std::string count_forged = archive_writer::index_bytes(43, {});
    count_forged.pop_back();
    archive_writer::append_varint(count_forged, 0xFFFFFFF0u);
    std::string name_forged = archive_writer::index_bytes(43, {});
    name_forged.pop_back();
    name_forged.push_back(1);
    archive_writer::append_varint(name_forged, 0xFFFFFFF0u);
    name_forged += std::string(20, 'n');
    std::string varint_forged = archive_writer::index_bytes(43, {});
    varint_forged.pop_back();
    varint_forged += std::string(5, '\xFF') + std::string(1, '\x01');

    struct bad_case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const bad_case cases[] = {
        {"empty file", "", "Unexpected end-of-file: failed to read 4 bytes"},
        {"wrong magic", wrong_magic, "Not an archive file"},
        {"wrong version", archive_writer::index_bytes(44, {}), "Incorrect archive file version (44, expected 42)"},
        {"index cut short", archive_writer::index_bytes(43, records{{"abcdefghij", 4, 0}}).substr(0, 22),
         "Unexpected end-of-file: failed to read 4 bytes"},
        {"index cut to a stub", good43.substr(0, 10), "Archive index lists 1 entries, more than the file can hold"},
        {"forged entry count", count_forged, "Archive index lists 4294967280 entries, more than the file can hold"},
        {"forged name length", name_forged, "Unexpected end-of-file: failed to read 4294967280 bytes"},
        {"overlong varint", varint_forged, "Variable-length integer does not fit in 32 bits"},
        {"entry past the end", archive_writer::index_bytes(43, records{{"a", 4, 0}}) + "abc",
         "Archive entry " + zel::archive_key((data_folder() / "a").string()) + " lies past the end of the file"},
        {"stored entry past the end", archive_writer::index_bytes(43, records{{"a", 9000, 30}}) + std::string(20, 'z'),
         "Archive entry " + zel::archive_key((data_folder() / "a").string()) + " lies past the end of the file"},
        {"impossible unpacked size", archive_writer::index_bytes(43, records{{"a", 0xFFFFFFFFu, 1}}) + "z",
         "Archive entry " + zel::archive_key((data_folder() / "a").string()) +
             " claims more bytes than its stored data can unpack to"},
    };
    for (const auto& c : cases) {
        write_raw(file("bad.dat"), c.bytes);
        try {
            archive a(file("bad.dat"), data_folder());
            ADD_FAILURE() << c.what << ": mounted";
        } catch (const zel::exceptions::contextual_exception& e) {
            EXPECT_EQ(e.message(), c.message) << c.what;
            EXPECT_EQ(std::string(e.what()), file("bad.dat").string() + ": " + c.message) << c.what;
        }
        EXPECT_TRUE(zel::mounted_archives.empty()) << c.what;
    }
}

// Compressed entries inflate as they are read, so a fault in the stored
// bytes shows at the latest in the read that reaches it; either way the
// reader gets the error and never bytes that were not inflated.
TEST_F(Archive, CorruptCompressedEntriesFailBeforeDeliveringBytes) {
    const std::string content = std::string(4000, 'c');
    archive_writer writer;
    writer.add("c.bin", content, compression::always);
    writer.write(file("good.dat"));
    std::string corrupt = disk_bytes(file("good.dat"));
    corrupt[corrupt.size() - 10] ^= 0x55;  // inside the deflate stream
    write_raw(file("corrupt.dat"), corrupt, false);

    archive a(file("corrupt.dat"), data_folder());
    try {
        read_all(data_folder() / "c.bin");
        FAIL();
    } catch (const zel::native_file_error& e) {
        EXPECT_EQ(e.message().rfind("decompress() ", 0), 0u) << e.message();
    }
}

TEST_F(Archive, CompressedEntryShorterThanItsSizeFails) {
    // Write a real archive, then rewrite its index with a larger size.
    archive_writer writer;
    writer.add("c.bin", std::string(4000, 'c'), compression::always);
    writer.write(file("good.dat"));
    archive good(file("good.dat"), data_folder());
    const auto* e = good.find(zel::resolve_content_path(data_folder() / "c.bin"));
    ASSERT_NE(e, nullptr);
    const std::string stored = disk_bytes(file("good.dat")).substr(e->offset);
    const std::string index = archive_writer::index_bytes(
        43, {{"c.bin", 4001, static_cast<std::uint32_t>(e->stored_size)}});
    std::string index_scrambled = index;
    zel::content_scramble::scramble(index_scrambled.data(), index_scrambled.size());
    write_raw(file("long.dat"), index_scrambled + stored, false);
    archive longer(file("long.dat"), file("other"));
    try {
        read_all(file("other") / "c.bin");
        FAIL();
    } catch (const zel::native_file_error& error) {
        EXPECT_EQ(error.message().rfind("decompress() ", 0), 0u) << error.message();
    }
}

// A compressed entry larger than the pieces it is read and inflated in,
// reached in every order a reader may use: each pattern must deliver the
// same bytes as the plain content.
TEST_F(Archive, CompressedEntriesReadInAnyOrder) {
    std::string content = pattern(700 * 1024 + 13, 3);
    for (std::size_t i = 0; i < content.size(); i += 4096) content[i] = static_cast<char>(i / 4096);
    archive_writer writer;
    writer.add("big.bin", content, compression::always);
    writer.write(file("a.dat"));
    archive a(file("a.dat"), data_folder());
    ASSERT_GT(a.find(zel::resolve_content_path(data_folder() / "big.bin"))->stored_size, 0u);

    struct step {
        std::uint64_t seek_to;  // where the read starts
        std::uint64_t count;
    };
    const std::uint64_t size = content.size();
    const struct {
        const char* what;
        std::vector<step> steps;
    } cases[] = {
        {"whole", {{0, size}}},
        {"odd pieces front to back", {{0, 1}, {1, 100003}, {100004, 300001}, {400005, size}}},
        {"forward jump", {{0, 10}, {500000, 1000}}},
        {"backwards after the end", {{0, size}, {17, 70000}, {size - 5, 100}}},
        {"backwards in the middle", {{300000, 5000}, {1000, 300000}}},
    };
    for (const auto& c : cases) {
        zel::file_input_stream in(data_folder() / "big.bin");
        ASSERT_EQ(in.size(), size);
        for (const step& s : c.steps) {
            in.seek(s.seek_to);
            std::string got(s.count, '\0');
            const std::uint64_t expected = std::min(s.count, size - s.seek_to);
            ASSERT_EQ(in.read(got.data(), s.count), expected) << c.what << " at " << s.seek_to;
            got.resize(expected);
            EXPECT_TRUE(got == content.substr(s.seek_to, expected)) << c.what << " at " << s.seek_to;
            EXPECT_EQ(in.position(), s.seek_to + expected) << c.what;
        }
    }
    zel::file_input_stream skipping(data_folder() / "big.bin");
    EXPECT_EQ(skipping.skip(600000), 600000u);
    char byte = 0;
    ASSERT_EQ(skipping.read(&byte, 1), 1u);
    EXPECT_EQ(byte, content[600000]);
}

TEST_F(Archive, CompressedEntryLongerThanItsSizeFails) {
    archive_writer writer;
    writer.add("c.bin", std::string(4000, 'c'), compression::always);
    writer.write(file("good.dat"));
    archive good(file("good.dat"), data_folder());
    const auto* e = good.find(zel::resolve_content_path(data_folder() / "c.bin"));
    ASSERT_NE(e, nullptr);
    const std::string stored = disk_bytes(file("good.dat")).substr(e->offset);
    std::string index = archive_writer::index_bytes(43, {{"c.bin", 3999, static_cast<std::uint32_t>(e->stored_size)}});
    zel::content_scramble::scramble(index.data(), index.size());
    write_raw(file("short.dat"), index + stored, false);
    archive shorter(file("short.dat"), file("other"));
    try {
        read_all(file("other") / "c.bin");
        FAIL();
    } catch (const zel::native_file_error& error) {
        EXPECT_EQ(error.message().rfind("decompress() ", 0), 0u) << error.message();
    }
}

TEST_F(Archive, EntriesBeyondTwoGibibytesRead) {
    // A sparse archive: a 2.5 GiB entry that is a hole, then a small entry.
    const std::uint32_t big = 0xA0000000u;
    const std::string index = archive_writer::index_bytes(42, {{"big.bin", big, 0}, {"small.txt", 5, 0}});
    std::string scrambled_index = index;
    zel::content_scramble::scramble(scrambled_index.data(), scrambled_index.size());
    {
        zel::native_file_output_stream out(file("big.dat"), false);
        out.write(scrambled_index.data(), scrambled_index.size());
        out.seek(index.size() + std::uint64_t{big});
        std::string tail = "small";
        zel::content_scramble::scramble(tail.data(), tail.size());
        out.write(tail.data(), tail.size());
    }
    archive a(file("big.dat"), data_folder());
    EXPECT_EQ(read_all(data_folder() / "small.txt"), "small");
    zel::file_input_stream in(data_folder() / "big.bin");
    EXPECT_EQ(in.size(), big);
    in.seek(big - 2);
    EXPECT_EQ(in.position(), big - 2u);
    unsigned char last[4] = {};
    ASSERT_EQ(in.read(last, 4), 2u);
    EXPECT_EQ(last[0], zel::content_scramble::unscramble_byte(0));
}

TEST_F(Archive, XmlDocumentsLoadWithOrWithoutAByteOrderMark) {
    archive_writer writer;
    writer.add("bom.xml", "\xEF\xBB\xBF<material name=\"m\"/>");
    writer.add("plain.xml", "<material name=\"p\"/>");
    writer.add("only_bom.xml", "\xEF\xBB\xBF");
    writer.write(file("a.dat"));
    archive a(file("a.dat"), data_folder());
    for (const auto& [name, expected] : {std::pair{"bom.xml", "m"}, std::pair{"plain.xml", "p"}}) {
        pugi::xml_document document;
        const auto result = zel::load_xml_document(document, (data_folder() / name).string());
        EXPECT_TRUE(result) << name;
        EXPECT_STREQ(document.child("material").attribute("name").value(), expected);
    }
    pugi::xml_document empty;
    const auto result = zel::load_xml_document(empty, (data_folder() / "only_bom.xml").string());
    EXPECT_EQ(result.status, pugi::status_no_document_element);
    EXPECT_FALSE(empty.first_child());
}

TEST(ContentPath, RelativePaths) {
    EXPECT_EQ(zel::make_relative_path("/data/tex/a.dds", "/data/mat"), path("../tex/a.dds"));
    EXPECT_EQ(zel::make_relative_path("/data/mat", "/data/mat/."), path());
    EXPECT_EQ(zel::make_relative_path("/data/mat/x/y.dds", "/data/mat"), path("x/y.dds"));
    EXPECT_EQ(zel::remove_trailing_dot("/data/mat/."), path("/data/mat"));
    EXPECT_EQ(zel::remove_trailing_dot("/data/mat"), path("/data/mat"));
}

}  // namespace

namespace {

// The bulk transforms must agree with the byte definitions at every length
// and alignment, since readers unscramble whatever run of bytes they get.
TEST(ContentScramble, BulkFormsMatchTheByteTransform) {
    std::string all(256 + 19, '\0');
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<char>(i * 7);
    for (std::size_t start : {0u, 1u, 3u}) {
        for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 255u, 256u}) {
            std::string bytes = all.substr(start, length);
            zel::content_scramble::scramble(bytes.data(), bytes.size());
            for (std::size_t i = 0; i < length; ++i)
                ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]),
                          zel::content_scramble::scramble_byte(static_cast<std::uint8_t>(all[start + i])));
            zel::content_scramble::unscramble(bytes.data(), bytes.size());
            EXPECT_EQ(bytes, all.substr(start, length));
        }
    }
}

}  // namespace
