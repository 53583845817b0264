// Reading RIFF WAVE files: the layouts that must load (including valid ones
// a naive reader gets wrong) and the failures with their messages.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "engine/player/audio/tests/wave_builder.hpp"
#include "engine/player/audio/wave_file.hpp"
#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/file_input_stream.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/tests/temp_folder.hpp"

namespace {

using namespace zel::ui::testing;

class wave_file_test : public ::testing::Test {
protected:
    zel::ui::wave_sound read(const std::string& bytes) {
        const auto path = folder / "sound.wav";
        write_file(path, bytes);
        zel::file_input_stream stream(path.string());
        return zel::ui::read_wave(stream);
    }

    zel::testing::temp_folder folder;
};

struct layout_case {
    const char* name;
    std::string file;
    std::string expected_samples;
};

TEST_F(wave_file_test, valid_layouts_load_their_format_and_samples) {
    const wave_format f;
    const std::string data = samples(100);
    const std::string odd_data = samples(7);
    const layout_case cases[] = {
        {"plain, 16-byte format", riff_wave(chunk("fmt ", format_block(f)) + chunk("data", data)), data},
        {"18-byte format", riff_wave(chunk("fmt ", format_block(f, 0)) + chunk("data", data)), data},
        {"LIST chunk between format and data",
         riff_wave(chunk("fmt ", format_block(f)) + chunk("LIST", "INFOISFT" + le32(6) + "tool\0\0") +
                   chunk("data", data)),
         data},
        {"odd-sized chunks are padded",
         riff_wave(chunk("fmt ", format_block(f)) + chunk("junk", "abc") + chunk("LIST", "INFO1") +
                   chunk("data", data)),
         data},
        {"16-byte format as the last chunk",
         riff_wave(chunk("data", data) + chunk("fmt ", format_block(f))), data},
        {"odd data chunk with its pad byte", riff_wave(chunk("fmt ", format_block(f)) + chunk("data", odd_data)),
         odd_data},
        {"odd data chunk without a pad byte at the end",
         chunk("RIFF", "WAVE" + chunk("fmt ", format_block(f)) + chunk("data", odd_data, false), false), odd_data},
        {"RIFF form after a leading chunk",
         chunk("junk", "x") + riff_wave(chunk("fmt ", format_block(f)) + chunk("data", data)), data},
        {"empty data chunk last", riff_wave(chunk("fmt ", format_block(f)) + chunk("data", "")), ""},
        {"PCM extra bytes are dropped", riff_wave(chunk("fmt ", format_block(f, 4, "abcd")) + chunk("data", data)),
         data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto sound = read(c.file);
        ASSERT_EQ(sound.format.size(), sizeof(WAVEFORMATEX));
        const auto& h = sound.header();
        EXPECT_EQ(h.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(h.nChannels, 1);
        EXPECT_EQ(h.nSamplesPerSec, 8000u);
        EXPECT_EQ(h.nAvgBytesPerSec, 8000u);
        EXPECT_EQ(h.nBlockAlign, 1);
        EXPECT_EQ(h.wBitsPerSample, 8);
        EXPECT_EQ(h.cbSize, 0);
        EXPECT_EQ(std::string(sound.samples.begin(), sound.samples.end()), c.expected_samples);
    }
}

TEST_F(wave_file_test, adpcm_keeps_the_extra_bytes_its_chunk_holds) {
    const wave_format f{2, 1, 22050, 4, 512, 11155};
    std::string coefficients = samples(32);
    // The coefficients the chunk holds, then a cbSize that claims more than
    // the chunk has: only what is there is taken.
    const auto full = read(riff_wave(chunk("fmt ", format_block(f, 32, coefficients)) + chunk("data", samples(512))));
    EXPECT_EQ(full.header().wFormatTag, WAVE_FORMAT_ADPCM);
    EXPECT_EQ(full.header().cbSize, 32);
    EXPECT_EQ(std::string(full.format.begin() + 18, full.format.end()), coefficients);

    const auto cut = read(riff_wave(chunk("fmt ", format_block(f, 32, "ab")) + chunk("data", samples(512))));
    EXPECT_EQ(cut.header().cbSize, 2);
    EXPECT_EQ(cut.format.size(), 20u);

    const auto bare = read(riff_wave(chunk("fmt ", format_block(f)) + chunk("data", samples(512))));
    EXPECT_EQ(bare.header().cbSize, 0);
}

struct failure_case {
    const char* name;
    std::string file;
    std::string message;
    // Which engine error type the failure must be.
    std::function<bool(const std::exception&)> is_expected_type;
};

bool is_any_error(const std::exception& e) { return dynamic_cast<const zel::exceptions::any_error*>(&e); }
bool is_eof(const std::exception& e) { return dynamic_cast<const zel::eof_reached*>(&e); }

TEST_F(wave_file_test, broken_files_fail_with_their_messages) {
    const wave_format f;
    wave_format float_format = f;
    float_format.tag = 3;
    float_format.bits = 32;
    const failure_case cases[] = {
        {"not a RIFF file", chunk("junk", "abcd"), "xaudio2: chunk with sent tag was not found.", is_any_error},
        {"not a WAVE form", chunk("RIFF", "AVI " + chunk("fmt ", format_block(f))),
         "xaudio2: supports .wav files only.", is_any_error},
        {"no format chunk", riff_wave(chunk("data", samples(8))), "xaudio2: chunk with sent tag was not found.",
         is_any_error},
        {"no data chunk", riff_wave(chunk("fmt ", format_block(f))), "xaudio2: chunk with sent tag was not found.",
         is_any_error},
        {"format chunk under 16 bytes", riff_wave(chunk("fmt ", format_block(f).substr(0, 14)) + chunk("data", "ab")),
         "xaudio2: format data of unsupported size; must be unsupported format.", is_any_error},
        {"floating-point samples", riff_wave(chunk("fmt ", format_block(float_format)) + chunk("data", samples(8))),
         "xaudio2: this is not PCM or ADPCM, which is all we support.", is_any_error},
        {"data chunk shorter than its header claims",
         riff_wave(chunk("fmt ", format_block(f)) + chunk_header("data", 1000) + samples(10)),
         "Unexpected end-of-file: failed to read 1000 bytes", is_eof},
        // Refused before any memory is taken for it.
        {"data chunk claiming 4 GiB",
         riff_wave(chunk("fmt ", format_block(f)) + chunk_header("data", 0xFFFFFFF0u) + samples(10)),
         "Unexpected end-of-file: failed to read 4294967280 bytes", is_eof},
        {"chunk running past the end",
         riff_wave(chunk("fmt ", format_block(f)) + chunk_header("LIST", 5000) + samples(10)),
         "Unexpected end-of-file: failed to skip 5000 bytes", is_eof},
        {"truncated chunk header", chunk_header("RIFF", 100) + "WAVE" + chunk("fmt ", format_block(f)) + "dat",
         "Unexpected end-of-file: failed to read 8 bytes", is_eof},
        {"truncated RIFF header", "RIFF" + le32(4), "Unexpected end-of-file: failed to read 4 bytes", is_eof},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read(c.file);
            ADD_FAILURE() << "no exception";
        } catch (const zel::exceptions::contextual_exception& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_TRUE(c.is_expected_type(e));
        }
    }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WAVE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define WAVE_TEST_SANITIZED 1
#endif
#endif

#ifndef WAVE_TEST_SANITIZED
// In a death-test child: caps the address space 1 GiB above what the process
// uses, reads the file and exits 0 on the end-of-file error, 1 on bad_alloc.
[[noreturn]] void read_capped_and_exit(const std::filesystem::path& path) {
    std::size_t pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%zu", &pages) != 1) std::_Exit(3);
    std::fclose(statm);
    const rlim_t cap = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
    const rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(4);
    try {
        zel::file_input_stream stream(path.string());
        zel::ui::read_wave(stream);
    } catch (const zel::eof_reached&) {
        std::_Exit(0);
    } catch (const std::bad_alloc&) {
        std::_Exit(1);
    }
    std::_Exit(2);
}
#endif

// The claimed data size is checked against the file before memory is taken
// for it: with the address space capped 1 GiB above what the process uses, a
// 4 GiB claim must still end in the end-of-file error, not in bad_alloc.
TEST_F(wave_file_test, lying_data_size_takes_no_memory) {
#ifdef WAVE_TEST_SANITIZED
    GTEST_SKIP() << "sanitizers reserve more address space than the cap allows";
#else
    const auto path = folder / "huge.wav";
    write_file(path, riff_wave(chunk("fmt ", format_block(wave_format{})) + chunk_header("data", 0xFFFFFFF0u) +
                               samples(10)));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(read_capped_and_exit(path), ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(wave_file_test, short_reads_name_the_file) {
    try {
        read(riff_wave(chunk("fmt ", format_block(wave_format{})) + chunk_header("data", 100)));
        FAIL() << "no exception";
    } catch (const zel::eof_reached& e) {
        EXPECT_NE(std::string(e.what()).find("sound.wav"), std::string::npos) << e.what();
    }
}

TEST_F(wave_file_test, find_riff_chunk_returns_header_offsets_within_the_range) {
    const std::string file = chunk("aaaa", "x") + chunk("bbbb", "yz") + chunk("cccc", "");
    const auto path = folder / "chunks.bin";
    write_file(path, file);
    zel::file_input_stream stream(path.string());
    EXPECT_EQ(zel::ui::find_riff_chunk(stream, "aaaa", 0, file.size()), 0u);
    EXPECT_EQ(zel::ui::find_riff_chunk(stream, "bbbb", 0, file.size()), 10u);
    // The last header ends exactly at the end of the range.
    EXPECT_EQ(zel::ui::find_riff_chunk(stream, "cccc", 0, file.size()), 20u);
    EXPECT_EQ(zel::ui::find_riff_chunk(stream, "cccc", 10, file.size()), 20u);
    EXPECT_THROW(zel::ui::find_riff_chunk(stream, "cccc", 0, 27), zel::exceptions::any_error);
    EXPECT_THROW(zel::ui::find_riff_chunk(stream, "aaaa", 10, file.size()), zel::exceptions::any_error);
}

}  // namespace
