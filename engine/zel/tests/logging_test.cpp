#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "engine/zel/exceptions/any_error.hpp"
#include "engine/zel/io_exception.hpp"
#include "engine/zel/logging/debug_log.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/logging/text_formatter_base.hpp"
#include "engine/zel/tests/temp_folder.hpp"
#include "engine/zel/win32_error.hpp"
#include "platform/machine/faults.hpp"

namespace {

using namespace zel::logging;

// Collects what a formatter writes.
struct string_writer : text_writer {
    explicit string_writer(std::string& out) : out(out) {}
    void write(const std::string& text) override { out += text; }
    std::string& out;
};

struct recording_listener : log_listener {
    void on_record(const log_record& r) override { records.push_back(r); }
    std::vector<log_record> records;
};

// Adds a listener for the test's lifetime.
template <class L>
struct registered {
    explicit registered(std::shared_ptr<L> l) : listener(std::move(l)) { log_registry::instance().add_listener(listener); }
    ~registered() { log_registry::instance().remove_listener(listener); }
    std::shared_ptr<L> listener;
};

log_record record(const std::string& message, std::int64_t indentation = 0, const level_tag* level = nullptr) {
    return log_record{message, indentation, level,
                      boost::posix_time::ptime(boost::gregorian::date(2026, 12, 17),
                                               boost::posix_time::hours(7) + boost::posix_time::minutes(5) +
                                                   boost::posix_time::seconds(9))};
}

TEST(RawTextFormatter, LinesForEachStyleAndLevel) {
    struct row {
        bool console;
        std::int64_t indentation;
        const level_tag* level;
        const char* expected;
    };
    const row rows[] = {
        {true, 2, &error, "07:05:09         Error: msg\n"},
        {true, 0, nullptr, "07:05:09 msg\n"},
        {false, 1, &warning, "    Warning: msg\r\n"},
        {false, 0, nullptr, "msg\r\n"},
    };
    for (const auto& r : rows) {
        std::string out;
        raw_text_formatter f(std::make_unique<string_writer>(out), 4, r.console);
        f.on_record(record("msg", r.indentation, r.level));
        EXPECT_EQ(out, r.expected);
    }
}

TEST(HtmlFormatter, HeadComesWithTheFirstRecordAndTailAtTheEnd) {
    std::string out;
    {
        html_formatter f(std::make_unique<string_writer>(out), 24, true);
        EXPECT_EQ(out, "");
        f.on_record(record("first"));
        f.on_record(record("second", 0, &warning));
    }
    const std::string head = "<head>\n<title>Log output from ";
    ASSERT_EQ(out.compare(0, head.size(), head), 0);
    EXPECT_NE(out.find("</title>\n</head>\n<body>\n<table>\n<colgroup valign=\"top\">\n<col width=\"0*\">\n"
                       "<col width=\"1*\">\n</colgroup>\n\n<tr>\n<td><tt>07:05:09</tt></td>\n<td><pre>\nfirst\n</pre></td>\n"
                       "</tr>\n\n<tr bgcolor=\"#ffff00\">\n"),
              std::string::npos);
    EXPECT_NE(out.find("<pre>\nWarning: second\n</pre>"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 17), "</table>\n</body>\n");
}

TEST(HtmlFormatter, NothingAtAllWithoutRecords) {
    std::string out;
    { html_formatter f(std::make_unique<string_writer>(out), 24, true); }
    EXPECT_EQ(out, "");
}

TEST(HtmlFormatter, ErrorRowsAndIndentedMessageCells) {
    std::string out;
    html_formatter f(std::make_unique<string_writer>(out), 24, false);
    f.on_record(record("bad", 2, &error));
    EXPECT_NE(out.find("<tr bgcolor=\"#ff0000\">\n<td><font color=\"#ffffff\">07:05:09</font></td>\n"
                       "<td><table border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td width=\"48\"></td><td>"
                       "<font color=\"#ffffff\">\nError: bad\n</font></td></tr></table></td>\n</tr>\n\n"),
              std::string::npos)
        << out;
}

TEST(HtmlFormatter, EscapesTextThatWouldBreakTheDocument) {
    std::string out;
    html_formatter f(std::make_unique<string_writer>(out), 24, true);
    f.on_record(record("float4 main() : SV_Target { return a<b && c>d ? 1 : 0; } </pre></table>"));
    EXPECT_NE(out.find("a&lt;b &amp;&amp; c&gt;d ? 1 : 0; } &lt;/pre&gt;&lt;/table&gt;"), std::string::npos);
    EXPECT_EQ(out.find("} </pre></table>"), std::string::npos);
}

TEST(LogRegistry, ListenersGetRecordsInTheOrderTheyWereAdded) {
    std::string out;
    auto first = std::make_shared<raw_text_formatter>(std::make_unique<string_writer>(out), 4, false);
    auto second = std::make_shared<raw_text_formatter>(std::make_unique<string_writer>(out), 0, false);
    registered<raw_text_formatter> a(first), b(second);
    log("one");
    EXPECT_EQ(out, "one\r\none\r\n");
    log_registry::instance().remove_listener(first);
    log("two");
    EXPECT_EQ(out, "one\r\none\r\ntwo\r\n");
    log_registry::instance().add_listener(first);  // for the guard to remove again
}

TEST(LogRegistry, IndentationFollowsScopedIndentAndChangesInsideAListenerApplyNextTime) {
    struct indenting_listener : recording_listener {
        void on_record(const log_record& r) override {
            recording_listener::on_record(r);
            if (r.message == "indent now") log_registry::instance().indent();
        }
    };
    registered<indenting_listener> rec(std::make_shared<indenting_listener>());
    const auto base = log_registry::instance().indentation();
    {
        scoped_indent guard;
        log("inner");
    }
    log("indent now");
    log("after");
    log_registry::instance().outdent();
    const auto& r = rec.listener->records;
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].indentation, base + 1);
    EXPECT_EQ(r[1].indentation, base);
    EXPECT_EQ(r[2].indentation, base + 1);
}

TEST(LogRegistry, MutingThePlainLevelLeavesNamedLevelsAlone) {
    registered<recording_listener> rec(std::make_shared<recording_listener>());
    auto& registry = log_registry::instance();
    registry.mute(nullptr);
    log("a");
    logf("%s", "b");
    registry.log_text("c");
    registry.log_string("d");
    log_at(warning, "w");
    log_at(error, "e");
    registry.unmute(nullptr);
    ASSERT_EQ(rec.listener->records.size(), 2u);
    EXPECT_EQ(rec.listener->records[0].level, &warning);
    EXPECT_EQ(rec.listener->records[1].level, &error);
}

TEST(LogRegistry, LongFormattedMessagesAreTruncatedNotFatal) {
    registered<recording_listener> rec(std::make_shared<recording_listener>());
    const std::string long_text(5000, 'x');
    logf("%s", long_text.c_str());
    ASSERT_EQ(rec.listener->records.size(), 1u);
    EXPECT_EQ(rec.listener->records[0].message, std::string(1023, 'x'));
}

TEST(LogRegistry, LockFailuresReachTheCaller) {
    registered<recording_listener> rec(std::make_shared<recording_listener>());
    platform::scoped_faults faults;
    platform::inject_fault("WaitForSingleObjectEx", WAIT_TIMEOUT);
    try {
        log("x");
        FAIL();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_STREQ(e.what(), "scoped_lock construction failed");
    }
    platform::inject_fault("WaitForSingleObjectEx", WAIT_FAILED);
    try {
        log("x");
        FAIL();
    } catch (const zel::win32_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("WaitForSingleObjectEx: mutex ", 0), 0u) << e.what();
    }
    platform::inject_fault("WaitForSingleObjectEx", 0x1234);
    EXPECT_THROW(log("x"), zel::win32_error);
    log("works again");
    EXPECT_EQ(rec.listener->records.size(), 1u);
}

TEST(LogRegistry, AListenerThatThrowsReleasesTheLock) {
    struct throwing_listener : log_listener {
        void on_record(const log_record&) override { throw std::runtime_error("listener failed"); }
    };
    {
        registered<throwing_listener> t(std::make_shared<throwing_listener>());
        EXPECT_THROW(log("x"), std::runtime_error);
    }
    registered<recording_listener> rec(std::make_shared<recording_listener>());
    std::thread other([] { log("from another thread"); });
    other.join();
    EXPECT_EQ(rec.listener->records.size(), 1u);
}

TEST(LogRegistry, ListenersNeverRunConcurrently) {
    struct exclusive_listener : log_listener {
        void on_record(const log_record&) override {
            if (inside.exchange(true)) overlapped = true;
            std::this_thread::yield();
            inside = false;
            ++count;
        }
        std::atomic<bool> inside{false}, overlapped{false};
        std::atomic<int> count{0};
    };
    registered<exclusive_listener> l(std::make_shared<exclusive_listener>());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) log("m");
        });
    for (auto& t : threads) t.join();
    EXPECT_FALSE(l.listener->overlapped);
    EXPECT_EQ(l.listener->count, 1600);
}

TEST(TextFileWriter, CreatesFoldersOnFirstWriteAndAppendsWhenAsked) {
    zel::testing::temp_folder dir;
    const auto file = dir / "a/b/log.txt";
    {
        text_file_writer w(file.string(), false);
        EXPECT_FALSE(std::filesystem::exists(dir / "a"));
        w.write("one\n");
    }
    {
        text_file_writer w(file.string(), true);
        w.write("two\n");
    }
    std::stringstream content;
    content << std::ifstream(file).rdbuf();
    EXPECT_EQ(content.str(), "one\ntwo\n");
    {
        text_file_writer w(file.string(), false);
        w.write("three\n");
        w.close_and_remove();
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(TextFileWriter, FailuresNameTheFile) {
    zel::testing::temp_folder dir;
    std::ofstream(dir / "plain") << "x";
    const auto file = (dir / "plain/log.txt").string();  // the parent is a file
    text_file_writer w(file, false);
    try {
        w.write("x");
        FAIL();
    } catch (const std::exception& e) {
        // Either the folder cannot be created or the file cannot be opened;
        // both say which file.
        EXPECT_NE(std::string(e.what()).find("plain"), std::string::npos) << e.what();
    }

    platform::scoped_faults faults;
    platform::inject_fault("WriteFile", ERROR_DISK_FULL);
    text_file_writer ok((dir / "ok.txt").string(), false);
    try {
        ok.write("x");
        FAIL();
    } catch (const zel::native_file_error& e) {
        // The code is the system's, so is its text.
        EXPECT_EQ(std::string(e.what()), "Writing to text file failed: " + (dir / "ok.txt").string() +
                                             ": There is not enough space on the disk.");
    }
}

TEST(DebugLog, GoesToTheDocumentsFolderWithTheFirstFreeNumber) {
    zel::testing::temp_folder home;
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    const auto folder = home / "Documents/Orbelk/debug_log";

    auto first = open_debug_log({}, "html");
    EXPECT_EQ(first->path().string(), (folder / "WorkloadDebugLog.html").string());
    first->write("x");
    auto second = open_debug_log({}, "html");
    EXPECT_EQ(second->path().string(), (folder / "WorkloadDebugLog1.html").string());

    // The same configuration the workload makes: an HTML log in that file.
    {
        auto html = std::make_shared<html_formatter>(std::move(second), 24, true);
        registered<html_formatter> r(html);
        log("into the debug log");
    }
    std::stringstream content;
    content << std::ifstream(folder / "WorkloadDebugLog1.html").rdbuf();
    EXPECT_NE(content.str().find("into the debug log"), std::string::npos);

    auto elsewhere = open_debug_log(home.path().string(), "txt");
    EXPECT_EQ(elsewhere->path().string(), (home / "WorkloadDebugLog.txt").string());
}

TEST(DebugLog, FailureIsLogCreationFailedWithItsCause) {
    {
        platform::scoped_faults faults;
        platform::inject_fault("SHGetFolderPathAndSubDirW", static_cast<std::int64_t>(0x80004005));
        try {
            open_debug_log({}, "html");
            FAIL();
        } catch (const zel::exceptions::any_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Log creation failed. SHGetFolderPathAndSubDir failed: ", 0), 0u)
                << e.what();
        }
    }
    // A folder setting that names a file: the system's reason, not the text
    // of an unrelated C runtime error number.
    zel::testing::temp_folder dir;
    std::ofstream(dir / "plain_file") << "x";
    try {
        open_debug_log((dir / "plain_file").string(), "html");
        FAIL();
    } catch (const zel::exceptions::any_error& e) {
        EXPECT_EQ(std::string(e.what()), "Log creation failed. opening text file failed: " +
                                             (dir / "plain_file" / "WorkloadDebugLog.html").string() +
                                             ": The system cannot find the path specified.");
    }
}

// Runs started together (a host starting several benchmarks) must each keep
// their own log: choosing a name and creating the file are one step.
TEST(DebugLog, LogsOpenedTogetherNeverShareAName) {
    zel::testing::temp_folder dir;
    constexpr int threads = 8;
    constexpr int per_thread = 25;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&dir, t] {
            for (int i = 0; i < per_thread; ++i) {
                auto log = open_debug_log(dir.path().string(), "html");
                log->write("run " + std::to_string(t * per_thread + i) + "\n");
            }
        });
    for (auto& worker : workers) worker.join();

    std::set<std::string> runs;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        std::getline(in, line);
        runs.insert(line);
        EXPECT_FALSE(std::getline(in, line)) << entry.path() << " holds a second run";
    }
    EXPECT_EQ(files, threads * per_thread);
    EXPECT_EQ(runs.size(), static_cast<std::size_t>(threads * per_thread));
    EXPECT_TRUE(std::filesystem::exists(dir / ("WorkloadDebugLog" + std::to_string(threads * per_thread - 1) + ".html")))
        << "the names are the first free numbers";
}

}  // namespace
