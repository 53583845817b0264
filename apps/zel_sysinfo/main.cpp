// Prints what the engine core sees of this machine, through the same logging
// set-up a workload makes: an HTML debug log in the documents folder and
// console lines on standard output.
#include <cstdio>
#include <exception>
#include <memory>

#include "engine/zel/concurrent/thread.hpp"
#include "engine/zel/logging/debug_log.hpp"
#include "engine/zel/logging/log.hpp"
#include "engine/zel/logging/text_formatter_base.hpp"
#include "engine/zel/processor_info.hpp"
#include "engine/zel/symbol_table.hpp"
#include "engine/zel/timer.hpp"

int main() {
    using namespace zel::logging;
    try {
        auto debug_writer = open_debug_log({}, "html");
        const auto debug_path = debug_writer->path();
        auto html = std::make_shared<html_formatter>(std::move(debug_writer), 24, true);
        auto console = std::make_shared<raw_text_formatter>(std::make_unique<stdout_writer>(), 4, true);
        auto& registry = log_registry::instance();
        registry.add_listener(html);
        registry.add_listener(console);

        zel::timer clock;
        const double start = clock.now_ms();
        log("Engine core system information");
        {
            scoped_indent indent;
            const auto info = zel::get_processor_info();
            logf("processor packages: %llu, cores: %llu, logical processors: %llu",
                 static_cast<unsigned long long>(info.packages), static_cast<unsigned long long>(info.cores),
                 static_cast<unsigned long long>(info.logical_processors));
            logf("caches: L1d %u KiB, L2 %u KiB, L3 %u KiB (%llu levels)", info.level1_data_cache.Size / 1024,
                 info.level2_cache.Size / 1024, info.level3_cache.Size / 1024,
                 static_cast<unsigned long long>(info.cache_levels));
            logf("worker threads a run would start: %zu", zel::default_thread_count(info));
            logf("main thread: index %llu, name %s",
                 static_cast<unsigned long long>(zel::concurrent::thread::current_index()),
                 zel::concurrent::thread::current().name().c_str());
            zel::symbol_table symbols;
            logf("symbol \"hdr_slider_position\" interned as index %llu",
                 static_cast<unsigned long long>(symbols.get("hdr_slider_position").index));
            log_at(warning, "No workload program exists yet; this run only exercises the engine core.");
        }
        logf("done in %.3f ms", clock.now_ms() - start);

        registry.remove_listener(html);
        html.reset();  // closes the HTML document
        std::printf("\nHTML debug log: %s\n", debug_path.string().c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zel_sysinfo failed: %s\n", e.what());
        return 1;
    }
}
