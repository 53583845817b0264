#include <gtest/gtest.h>

#include <fstream>

#include <boost/numeric/conversion/cast.hpp>

#include "engine/zel/io_exception.hpp"
#include "engine/zel/native_file_input_stream.hpp"
#include "engine/zel/native_file_output_stream.hpp"
#include "engine/zel/stream_contents.hpp"
#include "platform/wic/tests/scoped_file_size_limit.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace {

using zel::native_file_input_stream;
using zel::native_file_output_stream;
using path = boost::filesystem::path;

path write_file(const zel::testing::temp_folder& dir, const std::string& name, const std::string& bytes) {
    const path p = (dir / name).string();
    std::ofstream(p.string(), std::ios::binary) << bytes;
    return p;
}

TEST(StreamNativeFile, ReadsSeeksAndReportsPositionAndSize) {
    zel::testing::temp_folder dir;
    native_file_input_stream in(write_file(dir, "a.bin", "0123456789"));
    EXPECT_EQ(in.size(), 10u);
    char buffer[16] = {};
    EXPECT_EQ(in.read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(in.position(), 4u);
    in.seek(8);
    EXPECT_EQ(in.read(buffer, 16), 2u) << "a read past the end delivers the rest";
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(in.read(buffer, 16), 0u);
}

TEST(StreamNativeFile, SkipStopsAtTheEnd) {
    zel::testing::temp_folder dir;
    native_file_input_stream in(write_file(dir, "a.bin", "0123456789"));
    EXPECT_EQ(in.skip(3), 3u);
    EXPECT_EQ(in.skip(100), 7u);
    EXPECT_EQ(in.position(), 10u);
    EXPECT_EQ(in.skip(1), 0u);
}

TEST(StreamNativeFile, RelativePathsResolveAndNameTheAbsoluteFileInErrors) {
    zel::testing::temp_folder dir;
    try {
        native_file_input_stream in(dir.path().string() + "/missing.bin");
        FAIL() << "opened a missing file";
    } catch (const zel::native_file_error& e) {
        EXPECT_EQ(e.message(), "attempt_open() 2: No such file or directory");
        ASSERT_EQ(e.contexts().size(), 1u);
        EXPECT_EQ(e.contexts()[0]->describe(), dir.path().string() + "/missing.bin");
    }
}

TEST(StreamNativeFile, AFolderIsNotAnInputFile) {
    zel::testing::temp_folder dir;
    try {
        native_file_input_stream in(dir.path().string());
        FAIL() << "opened a folder";
    } catch (const zel::native_file_error& e) {
        EXPECT_NE(e.message().find("attempt_open() 21"), std::string::npos) << e.message();
    }
}

TEST(StreamNativeFile, OutputCreatesTheFolderChainAndTruncates) {
    zel::testing::temp_folder dir;
    const path target = (dir / "x/y/z/out.bin").string();
    {
        native_file_output_stream out(target, false);
        out.write("abcdef", 6);
        EXPECT_EQ(out.position(), 6u);
        EXPECT_EQ(out.size(), 6u);
        out.seek(2);
        out.write("XY", 2);
        EXPECT_EQ(out.position(), 4u);
    }
    {
        native_file_input_stream in(target);
        const auto contents = zel::read_stream_contents(in);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(contents.data.get()), contents.size), "abXYef");
    }
    { native_file_output_stream again(target, true); }
    native_file_input_stream in(target);
    EXPECT_EQ(in.size(), 0u) << "opening for output truncates";
}

// Buffered bytes meet a full disk only when they leave the buffer: at a
// flush or at the close. Either must report it with the system's text, or a
// writer would report success for a missing or empty file.
TEST(StreamNativeFile, AFullDeviceFailsTheFlushAndTheCloseWithTheErrorNumber) {
    using finish = void (*)(native_file_output_stream&);
    const std::pair<const char*, finish> ways[] = {
        {"flush", [](native_file_output_stream& out) { out.flush(); }},
        {"close", [](native_file_output_stream& out) { out.close(); }},
    };
    for (const auto& [name, way] : ways) {
        native_file_output_stream out(path("/dev/full"), false);
        out.write("result", 6);
        try {
            way(out);
            FAIL() << name << " reported success on a full device";
        } catch (const zel::native_file_error& e) {
            EXPECT_EQ(e.message(), "No space left on device") << name;
            ASSERT_EQ(e.contexts().size(), 1u);
            EXPECT_EQ(e.contexts()[0]->describe(), "/dev/full");
        }
    }
}

TEST(StreamNativeFile, AWriteBeyondTheFileSizeLimitFailsAtTheClose) {
    zel::testing::temp_folder dir;
    const path target = (dir / "limited.bin").string();
    native_file_output_stream out(target, false);
    const std::string bytes(100, 'x');
    {
        const platform::wic::testing::scoped_file_size_limit limit(10);
        out.write(bytes.data(), bytes.size());
        try {
            out.close();
            FAIL() << "the close reported success for a cut file";
        } catch (const zel::native_file_error& e) {
            EXPECT_EQ(e.message(), "File too large");
        }
    }
    EXPECT_THROW(out.write("x", 1), zel::native_file_error) << "a closed stream takes no more bytes";
}

TEST(StreamNativeFile, CloseKeepsEveryByte) {
    zel::testing::temp_folder dir;
    const path target = (dir / "whole.bin").string();
    native_file_output_stream out(target, false);
    out.write("complete", 8);
    out.close();
    native_file_input_stream in(target);
    EXPECT_EQ(in.size(), 8u);
}

TEST(StreamNativeFile, PositionsBeyondTwoGibibytesWork) {
    zel::testing::temp_folder dir;
    const path target = (dir / "big.bin").string();
    const std::uint64_t far = 0xA0000000ull;  // 2.5 GiB, a hole in a sparse file
    {
        native_file_output_stream out(target, false);
        out.seek(far);
        out.write("end", 3);
        EXPECT_EQ(out.position(), far + 3);
        EXPECT_EQ(out.size(), far + 3);
    }
    native_file_input_stream in(target);
    EXPECT_EQ(in.size(), far + 3);
    in.seek(far);
    char buffer[3];
    ASSERT_EQ(in.read(buffer, 3), 3u);
    EXPECT_EQ(std::string(buffer, 3), "end");
    EXPECT_EQ(in.position(), far + 3);
}

TEST(StreamNativeFile, OutputSeekBeyondTheOffsetTypeOverflows) {
    zel::testing::temp_folder dir;
    native_file_output_stream out((dir / "o.bin").string(), false);
    EXPECT_THROW(out.seek(~0ull), boost::numeric::positive_overflow);
}

TEST(StreamNativeFile, ReadStreamContentsStartsFromTheBeginning) {
    zel::testing::temp_folder dir;
    native_file_input_stream in(write_file(dir, "a.bin", "hello"));
    in.seek(3);
    const auto contents = zel::read_stream_contents(in);
    ASSERT_EQ(contents.size, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(contents.data.get()), 5), "hello");
}

}  // namespace
