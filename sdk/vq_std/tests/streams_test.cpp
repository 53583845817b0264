#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "sdk/vq_std/data_input_stream.hpp"
#include "sdk/vq_std/native_file_input_stream.hpp"
#include "sdk/vq_std/native_file_output_stream.hpp"
#include "sdk/vq_std/tests/archive_builder.hpp"

namespace {

using namespace vq_std::testing;

// An in-memory source for the filters.
class memory_stream : public vq_std::input_stream {
public:
    explicit memory_stream(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t read(void* buffer, std::uint64_t size) override {
        const std::uint64_t count = std::min<std::uint64_t>(size, bytes_.size() - at_);
        bytes_.copy(static_cast<char*>(buffer), count, at_);
        at_ += count;
        return count;
    }
    std::uint64_t skip(std::uint64_t count) override {
        count = std::min<std::uint64_t>(count, bytes_.size() - at_);
        at_ += count;
        return count;
    }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

TEST(data_input_stream, reads_in_the_chosen_byte_order) {
    const std::string bytes("\x00\x00\x01\x02", 4);
    struct order_case {
        vq_std::byte_order order;
        std::uint32_t value;
        bool swaps;
    };
    const order_case cases[] = {{vq_std::big_endian, 258u, true}, {vq_std::little_endian, 0x02010000u, false}};
    for (const auto& [order, value, swaps] : cases) {
        memory_stream source(bytes);
        vq_std::data_input_stream in(source, order);
        EXPECT_EQ(in.swap_bytes, swaps);
        std::uint32_t read = 0;
        in.read_uint32(read);
        EXPECT_EQ(read, value);
    }
}

TEST(data_input_stream, every_width_and_eof_reached_on_a_short_read) {
    std::string bytes;
    put_u32(bytes, 0xFFFFFFFE);                         // int32 -2
    bytes += std::string("\x34\x12", 2);                // uint16 0x1234
    bytes += std::string("\x00\x00\x80\x3F", 4);        // float 1.0
    bytes += std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    bytes += '\xFF';                                    // int8 -1
    memory_stream source(bytes + "\x01\x02");
    vq_std::data_input_stream in(source, vq_std::little_endian);
    std::int32_t i32 = 0;
    std::uint16_t u16 = 0;
    float f = 0;
    std::uint64_t u64 = 0;
    std::int8_t i8 = 0;
    in.read_int32(i32);
    in.read_uint16(u16);
    in.read_float(f);
    in.read_uint64(u64);
    in.read_int8(i8);
    EXPECT_EQ(i32, -2);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(u64, 0x0807060504030201ull);
    EXPECT_EQ(i8, -1);
    std::uint32_t rest = 0;
    EXPECT_EQ(error_of([&] { in.read_uint32(rest); }), "EOF reached");
}

TEST(native_file_input_stream, skip_clamps_and_size_follows_the_file) {
    temp_folder temp;
    write_file(temp / "f.bin", "abcdef");
    vq_std::native_file_input_stream in(temp / "f.bin");
    EXPECT_EQ(in.skip(2), 2u);
    std::string two(2, '\0');
    EXPECT_EQ(in.read(two.data(), 2), 2u);
    EXPECT_EQ(two, "cd");
    EXPECT_EQ(in.skip(100), 2u);
    EXPECT_EQ(in.position(), 6u);

    // The size is asked of the file system every time.
    {
        std::ofstream grow(temp / "f.bin", std::ios::binary | std::ios::app);
        grow << "gh";
    }
    EXPECT_EQ(in.size(), 8u);
    EXPECT_EQ(in.read(two.data(), 2), 2u);
    EXPECT_EQ(two, "gh");
}

TEST(native_file_output_stream, writes_seeks_and_reports_its_size) {
    temp_folder temp;
    {
        vq_std::native_file_output_stream out(temp / "out.bin");
        out.write("hello world", 11);
        EXPECT_EQ(out.position(), 11u);
        EXPECT_EQ(out.size(), 11u);  // unflushed bytes count too
        out.seek(6);
        out.write("WORLD", 5);
        EXPECT_EQ(out.position(), 11u);
        out.flush();
    }
    EXPECT_EQ(read_raw(temp / "out.bin"), "hello WORLD");

    // Creating truncates.
    { vq_std::native_file_output_stream again(temp / "out.bin"); }
    EXPECT_EQ(read_raw(temp / "out.bin"), "");
}

TEST(native_file_output_stream, failures_are_reported_not_dropped) {
    temp_folder temp;
    const auto missing_folder = temp / "no_such_folder/out.bin";
    EXPECT_EQ(error_of([&] { vq_std::native_file_output_stream out(missing_folder); }),
              "Failed to create file " + missing_folder.string());

    vq_std::native_file_output_stream out(temp / "seek.bin");
    EXPECT_EQ(error_of([&] { out.seek(std::numeric_limits<std::uint64_t>::max()); }),
              "Failed to seek file " + (temp / "seek.bin").string());

    if (std::filesystem::exists("/dev/full")) {
        vq_std::native_file_output_stream full("/dev/full");
        EXPECT_EQ(error_of([&] {
                      full.write(std::string(100000, 'x').data(), 100000);
                      full.flush();
                  }),
                  "Failed to write file /dev/full");
    }
}

}  // namespace
