#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>

#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>

#include "engine/zel/basic_module_info.hpp"
#include "engine/zel/map_file.hpp"
#include "engine/zel/module_info_manager.hpp"
#include "engine/zel/runtime_info_exception.hpp"
#include "engine/zel/stack_trace.hpp"
#include "engine/zel/tests/log_capture.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "platform/machine/faults.hpp"
#include "platform/win32/win32.hpp"

namespace {

using namespace zel::runtime_info;
namespace fs = boost::filesystem;

__attribute__((noinline)) int code_in_this_program(int x) { return x * 3 + 1; }

std::uint64_t address_of_code() { return reinterpret_cast<std::uintptr_t>(&code_in_this_program); }

constexpr std::uint64_t preferred = 0x140000000;

struct public_symbol {
    std::string name;
    std::uint64_t rva_base;
};

// A linker map in the usual layout: header, sections (one with a
// hexadecimal third column, which must not count), then the publics.
std::string map_text(const std::vector<public_symbol>& publics, const std::string& eol = "\n") {
    std::string t;
    const auto line = [&](const std::string& s) { t += s + eol; };
    line(" zel_core_tests");
    line("");
    line(" Timestamp is 66a0b1c2 (Wed Jul 24 10:00:00 2024)");
    line("");
    line(" Preferred load address is 0000000140000000");
    line("");
    line(" Start         Length     Name                   Class");
    line(" 0001:00000000 00001000H 0000000140001000     CODE");
    line("");
    line("  Address         Publics by Value              Rva+Base               Lib:Object");
    line("");
    line(" 0000:00000000       ___safe_se_handler_count   0000000000000000     <absolute>");
    for (const public_symbol& p : publics)
        line(boost::str(boost::format(" 0001:%08x       %-26s %016x f   main.obj") % (p.rva_base - preferred - 0x1000) %
                        p.name % p.rva_base));
    line("");
    line(" entry point at        0001:00000000");
    return t;
}

fs::path write_file(const zel::testing::temp_folder& folder, const std::string& name, const std::string& text) {
    const fs::path path = (folder / name).string();
    std::ofstream(path.string(), std::ios::binary) << text;
    return path;
}

std::shared_ptr<basic_module_info> this_program() { return std::make_shared<basic_module_info>(address_of_code()); }

const std::vector<public_symbol> three_functions = {
    {"?second@@YAXXZ", preferred + 0x1020},
    {"main", preferred + 0x1000},
    {"?third@@YAXXZ", preferred + 0x1050},
    {"__end_marker", preferred + 0x1080},
};

TEST(BasicModuleInfo, DescribesTheModuleHoldingAnAddress) {
    const basic_module_info self(address_of_code());
    EXPECT_EQ(self.name(), "zel_core_tests");
    EXPECT_LE(self.base_address(), address_of_code());
    EXPECT_LT(address_of_code(), self.end_address());
    EXPECT_TRUE(self.path().is_absolute());
    EXPECT_TRUE(fs::exists(self.path()));
    const symbol_info s = self.symbol_at(address_of_code());
    EXPECT_EQ(s.start, address_of_code());
    EXPECT_EQ(s.end, address_of_code());
    EXPECT_TRUE(s.name.empty());

    // A shared library is a module of its own.
    const basic_module_info c_library(reinterpret_cast<std::uintptr_t>(&std::strlen));
    EXPECT_NE(c_library.name(), "zel_core_tests");
    EXPECT_TRUE(c_library.end_address() <= self.base_address() || self.end_address() <= c_library.base_address());
}

TEST(BasicModuleInfo, FailedModuleCallsThrowTheirOwnErrors) {
    struct row {
        const char* call;
        const char* text;
    };
    const row rows[] = {
        {"GetModuleHandleExW", "GetModuleHandleEx failed"},
        {"GetModuleFileNameW", "GetModuleFileName failed"},
        {"GetModuleInformation", "GetModuleInformation failed"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.call);
        platform::scoped_faults faults;
        platform::inject_fault(r.call, ERROR_ACCESS_DENIED);
        try {
            basic_module_info m(address_of_code());
            FAIL() << "no exception";
        } catch (const get_module_handle_failed_exception& e) {
            EXPECT_STREQ(r.call, "GetModuleHandleExW");
            EXPECT_EQ(std::string(e.what()).rfind(r.text, 0), 0u) << e.what();
        } catch (const get_module_file_name_failed_exception& e) {
            EXPECT_STREQ(r.call, "GetModuleFileNameW");
            EXPECT_EQ(std::string(e.what()).rfind(r.text, 0), 0u) << e.what();
        } catch (const get_module_info_failed_exception& e) {
            EXPECT_STREQ(r.call, "GetModuleInformation");
            EXPECT_EQ(std::string(e.what()).rfind(r.text, 0), 0u) << e.what();
        }
    }

    // An address that no module holds.
    int on_the_stack = 0;
    EXPECT_THROW(basic_module_info(reinterpret_cast<std::uintptr_t>(&on_the_stack)),
                 get_module_handle_failed_exception);
}

TEST(MapFile, LineEndsDoNotChangeTheSymbols) {
    zel::testing::temp_folder folder;
    std::vector<std::vector<map_file::entry>> results;
    for (const char* eol : {"\n", "\r\n", "\n\r", "\r"}) {
        map_file m(this_program());
        m.read_symbols(write_file(folder, "m.map", map_text(three_functions, eol)));
        EXPECT_EQ(m.preferred_load_address(), preferred);
        ASSERT_EQ(m.symbols().size(), 4u) << "eol " << std::strlen(eol);
        m.keep_sized_symbols();
        results.push_back(m.symbols());
        EXPECT_EQ(m.symbol_at(preferred + 0x1020).name, "?second@@YAXXZ");
    }
    for (const auto& r : results) {
        ASSERT_EQ(r.size(), 3u);
        EXPECT_EQ(r[0].start, preferred + 0x1000);
        EXPECT_EQ(r[0].end, preferred + 0x1020);
        EXPECT_EQ(r[2].start, preferred + 0x1050);
        EXPECT_EQ(r[2].end, preferred + 0x1080);
    }
}

// The usual map in a temporary folder, with the log recorded.
class MapFileMessages : public ::testing::Test {
protected:
    zel::testing::temp_folder folder;
    zel::testing::log_capture log;
    const fs::path path = write_file(folder, "m.map", map_text(three_functions));
    map_file m{this_program()};
};

TEST_F(MapFileMessages, OnlyPublicsAtOrAboveThePreferredAddressCount) {
    m.read_symbols(path);
    // The timestamp, the section line and the absolute symbol are left out.
    ASSERT_EQ(m.symbols().size(), 4u);
    EXPECT_EQ(m.symbols()[0].start, preferred + 0x1020);
    EXPECT_EQ(log.messages().back(), "4 symbols read from " + path.string());

    // Each entry remembers where its line starts.
    const std::string text = map_text(three_functions);
    EXPECT_EQ(text.compare(m.symbols()[1].line_offset, 18, " 0001:00000000    "), 0);

    m.keep_sized_symbols();
    EXPECT_EQ(log.messages().back(), "3 symbols with non zero length found from " + path.string());
}

TEST_F(MapFileMessages, FixupMovesSymbolsToTheActualLoadAddress) {
    m.read_symbols(path);
    m.apply_fixup(preferred, preferred + 0x10000);
    EXPECT_EQ(log.messages().back(), "applied fixup of 65536 to entries read from " + path.string());
    m.keep_sized_symbols();
    EXPECT_EQ(m.symbol_at(preferred + 0x11000).name, "main");
    EXPECT_TRUE(m.symbol_at(preferred + 0x1000).name.empty());

    // Loaded below the preferred address: a negative fix-up.
    map_file low(this_program());
    low.read_symbols(path);
    low.apply_fixup(preferred, 0x400000);
    EXPECT_EQ(log.messages().back(), "applied fixup of " +
                                         std::to_string(0x400000 - static_cast<std::int64_t>(preferred)) +
                                         " to entries read from " + path.string());
    low.keep_sized_symbols();
    EXPECT_EQ(low.symbol_at(0x401000).name, "main");
}

TEST(MapFile, SymbolRangesAndBoundaries) {
    zel::testing::temp_folder folder;
    map_file m(this_program());
    m.read_symbols(write_file(folder, "m.map", map_text(three_functions)));
    m.keep_sized_symbols();
    struct row {
        std::uint64_t address;
        const char* name;
        std::uint64_t start, end;
    };
    const row rows[] = {
        {preferred + 0x0fff, "", 0, 0},  // before the first symbol
        {preferred + 0x1000, "main", preferred + 0x1000, preferred + 0x1020},
        {preferred + 0x101f, "main", preferred + 0x1000, preferred + 0x1020},
        {preferred + 0x1020, "?second@@YAXXZ", preferred + 0x1020, preferred + 0x1050},  // end of main
        {preferred + 0x107f, "?third@@YAXXZ", preferred + 0x1050, preferred + 0x1080},
        {preferred + 0x1080, "", 0, 0},  // the last symbol has no length and is gone
        {preferred + 0x9000, "", 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.address);
        const symbol_info s = m.symbol_at(r.address);
        EXPECT_EQ(s.name, r.name);
        EXPECT_EQ(s.start, *r.name ? r.start : r.address);
        EXPECT_EQ(s.end, *r.name ? r.end : r.address);
    }
    // Names are read once and then come from the cache, even when the file
    // has gone.
    fs::remove((folder / "m.map").string());
    EXPECT_EQ(m.symbol_at(preferred + 0x1000).name, "main");
}

TEST(MapFile, SymbolsAtTheSameAddressKeepOneName) {
    zel::testing::temp_folder folder;
    map_file m(this_program());
    m.read_symbols(write_file(folder, "m.map",
                              map_text({{"alias_a", preferred + 0x1000},
                                        {"alias_b", preferred + 0x1000},
                                        {"next", preferred + 0x1040},
                                        {"last", preferred + 0x1100}})));
    m.keep_sized_symbols();
    ASSERT_EQ(m.symbols().size(), 2u);
    const symbol_info s = m.symbol_at(preferred + 0x1010);
    EXPECT_TRUE(s.name == "alias_a" || s.name == "alias_b") << s.name;
    EXPECT_EQ(s.start, preferred + 0x1000);
    EXPECT_EQ(s.end, preferred + 0x1040);
}

TEST(MapFile, ScanCrossesWindowsAndStopsAtLinesThatCannotEnd) {
    zel::testing::temp_folder folder;
    constexpr std::size_t window = 1048576;

    // Enough publics to fill more than one window, padded so that a CR LF
    // pair straddles the window's end.
    std::vector<public_symbol> many;
    for (int i = 0; i < 20000; ++i)
        many.push_back({boost::str(boost::format("f%05d") % i), preferred + 0x1000 + 16u * i});
    const std::string plain = map_text(many, "\r\n");
    const std::size_t line_length =
        map_text({{"f00000", preferred + 0x1000}}, "\r\n").size() - map_text({}, "\r\n").size();
    const std::size_t first_line = plain.find(" 0001:00000000       f00000");
    ASSERT_NE(first_line, std::string::npos);
    // Symbol line j's CR lies at first_line + pad + j * line_length + line_length - 2; a pad line of at
    // least three bytes (" x" and its line end) moves one of them to the window's last byte.
    const std::size_t target = (window - 1 + 2 * line_length - first_line - (line_length - 2)) % line_length;
    const std::size_t pad = target < 3 ? target + line_length : target;
    std::string text = plain;
    text.insert(first_line, " " + std::string(pad - 3, 'x') + "\r\n");
    ASSERT_EQ(text[window - 1], '\r');
    ASSERT_EQ(text[window], '\n');
    ASSERT_GT(text.size(), window);

    map_file m(this_program());
    m.read_symbols(write_file(folder, "big.map", text));
    EXPECT_EQ(m.symbols().size(), 20000u);
    m.keep_sized_symbols();
    EXPECT_EQ(m.symbol_at(preferred + 0x1000 + 16u * 19998).name, "f19998");

    // A final line without a line end is not read, and the scan ends.
    map_file unterminated(this_program());
    unterminated.read_symbols(
        write_file(folder, "u.map", map_text(three_functions) + " 0001:00000100       tail 0000000140002000"));
    EXPECT_EQ(unterminated.symbols().size(), 4u);

    // A line longer than the window ends the scan too: nothing after it.
    std::string with_long_line = map_text({{"before", preferred + 0x1000}});
    with_long_line += std::string(window + 10, 'y') + "\n" + map_text({{"after", preferred + 0x2000}});
    map_file long_line(this_program());
    long_line.read_symbols(write_file(folder, "l.map", with_long_line));
    EXPECT_EQ(long_line.symbols().size(), 1u);
}

TEST(MapFile, MapPathPrefersTheModuleFolder) {
    zel::testing::temp_folder modules, initial;
    const fs::path module = (modules / "libthing.so").string();
    EXPECT_EQ(map_path_for(module, initial.path().string()), fs::path((initial / "libthing.map").string()));
    write_file(modules, "libthing.map", "");
    EXPECT_EQ(map_path_for(module, initial.path().string()), fs::path((modules / "libthing.map").string()));

    // Without a map anywhere, this program's map is looked for in the
    // initial working folder.
    map_file self(this_program());
    EXPECT_EQ(self.map_path(), fs::absolute("zel_core_tests.map", fs::initial_path()));
}

TEST(ModuleInfoManager, UsesTheMapFileWhenThereIsOne) {
    zel::testing::temp_folder folder;
    const auto self = this_program();
    // The map names this very function, wherever the program was loaded.
    const std::uint64_t rva = address_of_code() - self->base_address();
    const fs::path path =
        write_file(folder, "self.map",
                   map_text({{"code_in_this_program", preferred + rva}, {"after_it", preferred + rva + 0x40}}));
    zel::testing::log_capture log;
    module_info_manager manager([&](const basic_module_info&) { return path; });
    const auto module = manager.get(address_of_code());
    ASSERT_TRUE(module);
    EXPECT_NE(std::dynamic_pointer_cast<map_file>(module), nullptr);
    EXPECT_EQ(module->name(), "zel_core_tests");
    EXPECT_EQ(module->base_address(), self->base_address());
    EXPECT_EQ(module->symbol_at(address_of_code()).name, "code_in_this_program");
    EXPECT_EQ(manager.get(address_of_code() + 1), module);  // described once

    const std::vector<std::string> expected = {
        "2 symbols read from " + path.string(),
        "applied fixup of " + std::to_string(static_cast<std::int64_t>(self->base_address() - preferred)) +
            " to entries read from " + path.string(),
        "1 symbols with non zero length found from " + path.string(),
    };
    EXPECT_EQ(log.messages(), expected);
}

TEST(ModuleInfoManager, KeepsTheLoaderDescriptionWithoutAMap) {
    zel::testing::temp_folder folder;
    const auto self = this_program();
    struct row {
        const char* name;
        fs::path map;
        std::string message;
    };
    const fs::path folder_as_map = folder.path().string();
    const row rows[] = {
        {"missing", (folder / "none.map").string(), "Loading map file for " + self->path().string() + " failed."},
        {"unreadable", folder_as_map, "Loading map file for " + self->path().string() + " failed. "},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        zel::testing::log_capture log;
        module_info_manager manager([&](const basic_module_info&) { return r.map; });
        const auto module = manager.get(address_of_code());
        ASSERT_TRUE(module);
        EXPECT_NE(std::dynamic_pointer_cast<basic_module_info>(module), nullptr);
        EXPECT_TRUE(module->symbol_at(address_of_code()).name.empty());
        ASSERT_EQ(log.messages().size(), 1u);
        EXPECT_EQ(log.messages()[0].rfind(r.message, 0), 0u) << log.messages()[0];
        EXPECT_EQ(manager.get(address_of_code()), module);
        EXPECT_EQ(log.messages().size(), 1u);
    }
}

TEST(ModuleInfoManager, UnknownAddressesGiveNoModule) {
    zel::testing::log_capture log;
    module_info_manager manager;
    int on_the_stack = 0;
    const auto address = reinterpret_cast<std::uintptr_t>(&on_the_stack);
    EXPECT_EQ(manager.get(address), nullptr);
    ASSERT_EQ(log.messages().size(), 1u);
    const std::string prefix =
        boost::str(boost::format("Failed to recognise runtime module at %1$08p. ") % std::uint64_t(address));
    EXPECT_EQ(log.messages()[0].rfind(prefix, 0), 0u) << log.messages()[0];
    EXPECT_NE(log.messages()[0].find("GetModuleHandleEx failed"), std::string::npos);
    EXPECT_EQ(prefix.find("0x"), std::string::npos);  // lower-case hexadecimal without a prefix
}

// Modules with fixed ranges and chosen symbols, for the trace layout.
struct fake_module : module_info {
    fake_module(std::string name, std::uint64_t base, std::map<std::uint64_t, std::string> symbols = {})
        : name_(std::move(name)), base_(base), symbols_(std::move(symbols)) {}
    symbol_info symbol_at(std::uint64_t a) const override {
        auto it = symbols_.find(a);
        return {a, a, it == symbols_.end() ? std::string() : it->second};
    }
    std::string name() const override { return name_; }
    std::uint64_t base_address() const override { return base_; }
    std::uint64_t end_address() const override { return base_ + 0x100000000; }
    std::string name_;
    std::uint64_t base_;
    std::map<std::uint64_t, std::string> symbols_;
};

TEST(StackTrace, TextLayout) {
    const auto mod = std::make_shared<fake_module>("mod", 0x400000,
                                                   std::map<std::uint64_t, std::string>{{0x400300, "?named@@YAXXZ"}});
    const auto big = std::make_shared<fake_module>("big", 0x7f0000000000);
    const auto module_of = [&](std::uint64_t a) -> std::shared_ptr<module_info> {
        for (const auto& m : {std::static_pointer_cast<module_info>(mod), std::static_pointer_cast<module_info>(big)})
            if (m->base_address() <= a && a < m->end_address()) return m;
        return nullptr;
    };
    struct row {
        const char* name;
        std::vector<std::uint64_t> addresses;
        std::string text;
    };
    const row rows[] = {
        {"none", {}, ""},
        {"one", {0x401a2b}, "(mod+0x00001a2b) "},
        {"six, a line feed after the fifth",
         {0x400001, 0x400002, 0x400003, 0x400004, 0x400005, 0x400006},
         "(mod+0x00000001) (mod+0x00000002) (mod+0x00000003) (mod+0x00000004) (mod+0x00000005) \n"
         "(mod+0x00000006) "},
        {"a symbol after two entries",
         {0x400001, 0x400002, 0x400300, 0x400004},
         "(mod+0x00000001) (mod+0x00000002) (mod+0x00000300) \n    ?named@@YAXXZ\n(mod+0x00000004) "},
        {"a symbol first", {0x400300}, "(mod+0x00000300) \n    ?named@@YAXXZ\n"},
        {"a symbol as the fifth entry: one line feed",
         {0x400001, 0x400002, 0x400003, 0x400004, 0x400300},
         "(mod+0x00000001) (mod+0x00000002) (mod+0x00000003) (mod+0x00000004) (mod+0x00000300) \n"
         "    ?named@@YAXXZ\n"},
        {"addresses in no module leave no trace",
         {0x10, 0x400001, 0x20, 0x7f0012345678, 0x30},
         "(mod+0x00000001) (big+0x12345678) "},
        {"wide offsets", {0x7f00fedcba98}, "(big+0xfedcba98) "},
    };
    for (const row& r : rows) EXPECT_EQ(format_stack_trace(r.addresses, module_of), r.text) << r.name;
}

__attribute__((noinline)) std::string trace_from_here(int skip, int wanted) { return stack_trace(skip, wanted); }

TEST(StackTrace, CapturesTheCallersStack) {
    const std::string trace = trace_from_here(0, 16);
    EXPECT_EQ(trace.rfind("(zel_core_tests+0x", 0), 0u) << trace;

    // At most wanted + 1 entries.
    const std::string short_trace = trace_from_here(0, 1);
    std::size_t entries = 0;
    for (std::size_t at = short_trace.find("(", 0); at != std::string::npos; at = short_trace.find("(", at + 1))
        ++entries;
    EXPECT_GE(entries, 1u);
    EXPECT_LE(entries, 2u);

    // Skipping more frames than there are leaves nothing.
    EXPECT_EQ(trace_from_here(100000, 4), "");
}

}  // namespace
