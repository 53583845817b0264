#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "prototype-sdk/src/vqe_prototype/assetsmith_binding.hpp"
#include "prototype-sdk/src/vqe_prototype/logger.hpp"

namespace {

// The status text a fake library reports, and the size it claims.
std::string fake_text;
std::int32_t fake_size = 0;

std::int32_t fake_status_string(char* buffer, std::int32_t size) {
    if (!buffer) return fake_size;
    std::memset(buffer, 'X', static_cast<std::size_t>(size));
    std::memcpy(buffer, fake_text.c_str(), std::min<std::size_t>(fake_text.size() + 1, static_cast<std::size_t>(size)));
    return fake_size;
}

std::string status_error(const assetsmith_binding& binding, std::uint32_t status) {
    try {
        binding.check_status(status);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(returned)";
}

// Collects what the binding logs.
class BindingLog : public ::testing::Test {
protected:
    void SetUp() override {
        vq_std::create_logger();
        vq_std::add_log_callback([this](vq_std::log_level level, const std::string& message) {
            lines_.push_back(std::string(vq_std::log_level_text(level)) + ": " + message);
        });
    }
    void TearDown() override { vq_std::destroy_logger(); }
    std::vector<std::string> lines_;
};

TEST(AssetsmithBinding, CheckStatusThrowsTheLibrarysText) {
    assetsmith_binding binding;
    binding.get_status_string = &fake_status_string;
    struct status_case {
        std::uint32_t status;
        std::string text;
        std::int32_t size;
        std::string error;
    };
    const status_case cases[] = {
        {0, "ignored", 8, "(returned)"},
        {3, "Source folder missing", 22, "Source folder missing"},
        {3, "", 1, ""},
        {3, "", 0, ""},   // a size below 1 is an empty message
        {3, "", -5, ""},
        {3, "short", 40, "short"},  // read up to the first zero byte
    };
    for (const status_case& c : cases) {
        fake_text = c.text;
        fake_size = c.size;
        EXPECT_EQ(status_error(binding, c.status), c.error) << c.status << " " << c.size;
    }
}

TEST_F(BindingLog, TheSuitesConverterLacksFourNamesSoThereIsNoConverter) {
    const assetsmith_binding binding = assetsmith_binding::bind();
    EXPECT_FALSE(binding.available());
    EXPECT_EQ(binding.init_asset_converter, nullptr);
    EXPECT_EQ(binding.convert, nullptr);
    EXPECT_EQ(binding.destroy_asset_converter, nullptr);
    EXPECT_EQ(binding.handle, nullptr);
    EXPECT_EQ(lines_, (std::vector<std::string>{
                          "WARNING: Asset converter not available: assetsmith.dll lacks convert_single, cleanup, "
                          "get_modified_assets, get_status_string"}));
}

TEST_F(BindingLog, AMissingLibraryGivesNoConverter) {
    const assetsmith_binding binding = assetsmith_binding::bind(L"no_such_converter.dll");
    EXPECT_FALSE(binding.available());
    EXPECT_EQ(lines_, (std::vector<std::string>{"WARNING: Asset converter not available: no_such_converter.dll not found"}));
}

TEST_F(BindingLog, ACompleteLibraryIsBoundAndItsStatusTextsBecomeErrors) {
    assetsmith_binding binding = assetsmith_binding::bind(L"complete_converter.dll");
    ASSERT_TRUE(binding.available());
    EXPECT_TRUE(lines_.empty());
    binding.check_status(binding.init_asset_converter("src-data/", "dist/data/", "src-data/default.assetconfig", 0,
                                                      &binding.handle));
    EXPECT_NE(binding.handle, nullptr);
    int progress_calls = 0;
    const std::uint32_t status = binding.convert(
        binding.handle,
        [](const char*, float, std::int32_t, void* user) {
            ++*static_cast<int*>(user);
            return false;
        },
        &progress_calls);
    EXPECT_EQ(progress_calls, 1);
    EXPECT_EQ(status_error(binding, status), "Cannot convert model.gltf");
    EXPECT_NO_THROW(binding.check_status(binding.destroy_asset_converter(binding.handle)));
}

}  // namespace
