#include <gtest/gtest.h>

#include <fstream>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/math/matrix_not_invertible.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/win32_error.hpp"
#include "platform/win32/win32.hpp"

namespace {

using namespace zel::exceptions;
using path = boost::filesystem::path;

std::shared_ptr<context> text(const char* t) { return std::make_shared<string_context>(t); }
std::shared_ptr<context> file(const path& p) { return std::make_shared<file_path_context>(p); }
std::shared_ptr<context> position(const path& p, std::uint64_t line) {
    return std::make_shared<text_file_position_context>(zel::text_file_position{p, line});
}

TEST(ContextualException, WhatIsTheMessageAloneWithoutContexts) {
    EXPECT_STREQ(any_error("broken").what(), "broken");
    EXPECT_STREQ(any_error("").what(), "");
    EXPECT_STREQ(contextual_exception().what(), "");
}

TEST(ContextualException, WhatListsContextsNewestFirst) {
    any_error e("M");
    e.add_context(file("data/a.cfg"));
    e.add_context(text("T"));
    EXPECT_STREQ(e.what(), "T: data/a.cfg: M");
}

TEST(ContextualException, OnlyNeighboursAreCompared) {
    any_error e("M");
    for (const char* t : {"a", "a", "b", "a"}) e.add_context(text(t));
    ASSERT_EQ(e.contexts().size(), 3u);
    EXPECT_STREQ(e.what(), "a: b: a: M");
}

TEST(ContextualException, PositionReplacesPlainPathOfTheSameFileInEitherOrder) {
    any_error path_first("M");
    path_first.add_context(file("x.cfg"));
    path_first.add_context(position("x.cfg", 3));
    EXPECT_STREQ(path_first.what(), "x.cfg(3): M");

    any_error position_first("M");
    position_first.add_context(position("x.cfg", 3));
    position_first.add_context(file("x.cfg"));
    EXPECT_STREQ(position_first.what(), "x.cfg(3): M");
}

TEST(ContextualException, PositionsOfDifferentLinesAreKeptAndEqualLinesReplaced) {
    any_error e("M");
    e.add_context(position("x.cfg", 3));
    e.add_context(position("x.cfg", 4));
    EXPECT_STREQ(e.what(), "x.cfg(4): x.cfg(3): M");
    e.add_context(position("x.cfg", 4));
    EXPECT_EQ(e.contexts().size(), 2u);
}

TEST(ContextualException, SameFileIsDecidedByTheFileSystemWhenBothExist) {
    zel::testing::temp_folder dir;
    std::ofstream(dir / "a.cfg") << "x";
    const path real = (dir / "a.cfg").string();
    const path spelled_differently = (dir.path() / "." / "a.cfg").string();
    const path missing = (dir / "missing.cfg").string();

    any_error same("M");
    same.add_context(file(real));
    same.add_context(file(spelled_differently));
    EXPECT_EQ(same.contexts().size(), 1u);

    any_error different("M");
    different.add_context(file(real));
    different.add_context(file(missing));
    EXPECT_EQ(different.contexts().size(), 2u);
}

TEST(ContextualException, CopiesShareContextsAndKeepTheirOwnText) {
    any_error original(text("outer"), "M");
    any_error copy(original);
    EXPECT_EQ(copy.contexts()[0].get(), original.contexts()[0].get());
    copy.add_context(text("more"));
    EXPECT_STREQ(original.what(), "outer: M");
    EXPECT_STREQ(copy.what(), "more: outer: M");
}

TEST(ContextualException, PositionDescription) {
    EXPECT_EQ(position("scene.cfg", 12)->describe(), "scene.cfg(12)");
}

TEST(FixedPurposeErrors, Texts) {
    EXPECT_STREQ(zel::math::matrix_not_invertible(nullptr).what(), "Anonymous matrix not invertible");
    EXPECT_STREQ(zel::math::matrix_not_invertible("view").what(), "view");
    EXPECT_THROW(zel::math::matrix_not_invertible::raise("m"), zel::math::matrix_not_invertible);

    EXPECT_STREQ(zel::eof_reached("read", 16, text("f.bin")).what(), "f.bin: Unexpected end-of-file: failed to read 16 bytes");
    EXPECT_STREQ(zel::native_file_error(2, "open", file("f.bin")).what(), "f.bin: open 2: No such file or directory");
    EXPECT_STREQ(zel::native_file_error("closed", nullptr).what(), "closed");

    try {
        raise_light_mutex_construction_failed();
        FAIL();
    } catch (const any_error& e) {
        EXPECT_STREQ(e.what(), "light_mutex construction failed");
    }
}

TEST(Win32Error, ComposesCallDetailAndSystemText) {
    struct row {
        DWORD last_error;
        const char* call;
        const char* detail;  // null: the form without detail
        const char* expected;
    };
    const row rows[] = {
        {ERROR_INVALID_HANDLE, "CreateMutexEx", nullptr, "CreateMutexEx failed: The handle is invalid.\r\n"},
        {ERROR_INVALID_HANDLE, "WaitForSingleObjectEx", "mutex", "WaitForSingleObjectEx: mutex The handle is invalid.\r\n"},
        {99999, "ReleaseMutex", nullptr, "ReleaseMutex failed: Failed to retrieve error information"},
    };
    for (const auto& r : rows) {
        SetLastError(r.last_error);
        const std::string what = r.detail ? zel::win32_error(r.call, r.detail).what() : zel::win32_error(r.call).what();
        EXPECT_EQ(what, r.expected) << r.call;
    }
    EXPECT_STREQ(zel::win32_error(ERROR_ACCESS_DENIED, "CloseHandle").what(), "CloseHandle failed: Access is denied.\r\n");
}

TEST(Win32Error, ReadsTheLastErrorBeforeAnythingElse) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    zel::win32_error e("CreateFileW");
    EXPECT_EQ(std::string(e.what()), "CreateFileW failed: The system cannot find the file specified.\r\n");
}

}  // namespace
