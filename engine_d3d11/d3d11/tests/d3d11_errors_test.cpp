#include <gtest/gtest.h>

#include "engine_d3d11/d3d11/d3d11_errors.hpp"
#include "engine_d3d11/d3d11/tests/d3d11_test_support.hpp"

namespace {

using namespace zel::d3d11;
using zel::d3d11::device_testing::context_texts;

TEST(D3D11Errors, HresultReportsGiveTheSignedCodeTheDescriptionAndTheName) {
    d3d11_error e;
    e.add_hresult(E_INVALIDARG);
    e.add_hresult(S_FALSE);
    e.add_hresult(static_cast<HRESULT>(0x80991234));
    const auto texts = context_texts(e);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0],
              "DX11 call failed [-2147024809].\n\nAn invalid parameter was passed to the returning function\n"
              "E_INVALIDARG");
    EXPECT_EQ(texts[1].rfind("DX11 call failed [1].\n\n", 0), 0u) << texts[1];
    EXPECT_EQ(texts[2],
              "DX11 call failed [-2137451980].\n\nNo description is known for this result code.\nUnknown HRESULT");
}

TEST(D3D11Errors, ChecksNameTheFileWithoutFoldersAndExtension) {
    d3d11_error e("/src/engine_d3d11/d3d11/device_resources.cpp", 42, "void zel::d3d11::f()", "hr", "Failed.");
    const auto texts = context_texts(e);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Failed.");
    EXPECT_EQ(texts[1], "File: device_resources\nLine: 42\nFunction: void zel::d3d11::f()\n\nExpression: hr");
}

TEST(D3D11Errors, AMessageAloneHasNoContexts) {
    const d3d11_error e("Direct3D11 device child object not found.");
    EXPECT_TRUE(e.contexts().empty());
    EXPECT_STREQ(e.what(), "Direct3D11 device child object not found.");
}

TEST(D3D11Errors, CopiesOfAFunctionErrorKeepTheirThreeContextsInOrder) {
    try {
        ZEL_D3D11_CALL_FAILED("ID3D11Device::CreateBuffer", E_OUTOFMEMORY, "hr");
    } catch (const function_error& e) {
        const function_error copy(e);
        const auto texts = context_texts(copy);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], "ID3D11Device::CreateBuffer");
        EXPECT_EQ(texts[1], "DX11 call failed [-2147024882].\n\nRan out of memory\nE_OUTOFMEMORY");
        EXPECT_EQ(texts[2].rfind("File: d3d11_errors_test\nLine: ", 0), 0u) << texts[2];
        EXPECT_NE(texts[2].find("\n\nExpression: hr"), std::string::npos);
        return;
    }
    FAIL() << "no function_error";
}

TEST(D3D11Errors, CompilationErrorsCarryTheCallTheResultAndTheMessages) {
    const compilation_error empty(E_FAIL, "D3DX11CompileFromMemory() sky", "");
    EXPECT_EQ(empty.message(), "D3DX11CompileFromMemory() sky failed: An undetermined error occurred (E_FAIL):\n");
    const compilation_error full(E_FAIL, "call", "error X3000: syntax");
    EXPECT_EQ(full.message(), "call failed: An undetermined error occurred (E_FAIL):\nerror X3000: syntax");
}

}  // namespace
