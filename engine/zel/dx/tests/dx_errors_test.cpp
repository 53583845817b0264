#include <gtest/gtest.h>

#include "engine/zel/dx/dx_errors.hpp"
#include "platform/dxgi/com.hpp"

namespace {

using namespace zel::graphics::dx;

TEST(FunctionError, ShowsTheCheckThenTheResultInSignedDecimal) {
    const function_error e(DXGI_ERROR_DEVICE_REMOVED, "engine/zel/dx/dx_device", 7, "void f()", "device->Go()");
    EXPECT_EQ(e.message(), "");
    EXPECT_EQ(e.result(), DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_STREQ(e.what(),
                 "File: engine/zel/dx/dx_device\nLine: 7\nFunction: void f()\n\nExpression: device->Go(): "
                 "DirectX call failed [-2005270523].\n\n: ");
}

TEST(FunctionError, ALabelComesLastAndTheCheckNamesTheDeviceSource) {
    const function_error e(E_OUTOFMEMORY, 12, "void g()", "m_native.device->CreateHeap(&native_desc, IID_PPV_ARGS(&heap))",
                           "ID3D12Device::CreateHeap");
    ASSERT_EQ(e.contexts().size(), 3u);
    EXPECT_STREQ(e.what(),
                 "File: engine/zel/dx/dx_device\nLine: 12\nFunction: void g()\n\n"
                 "Expression: m_native.device->CreateHeap(&native_desc, IID_PPV_ARGS(&heap)): "
                 "DirectX call failed [-2147024882].\n\n: ID3D12Device::CreateHeap: ");
}

TEST(CompilationError, NamesOperationDetailAndResult) {
    const compilation_error e(E_FAIL, "Compile", "error X3000: syntax error");
    EXPECT_STREQ(e.what(), "Compile failed: error X3000: syntax error (HRESULT: -2147467259)");
}

TEST(DxError, ChecksCarryAnOptionalMessageContext) {
    EXPECT_STREQ(dx_error("a", 3, "h()", "m_upload_buffer[i]").what(),
                 "File: a\nLine: 3\nFunction: h()\n\nExpression: m_upload_buffer[i]: ");
    EXPECT_STREQ(dx_error("a", 3, "h()", "m_upload_buffer[i]", "DX upload buffer used after it has been released.").what(),
                 "File: a\nLine: 3\nFunction: h()\n\nExpression: m_upload_buffer[i]: "
                 "DX upload buffer used after it has been released.: ");
}

HRESULT returns(HRESULT result) { return result; }

void checked_call(HRESULT result) { ZEL_DX_CALL(returns(result)); }

TEST(CheckedCalls, AnyResultButSuccessThrowsWithTheCallText) {
    EXPECT_NO_THROW(checked_call(S_OK));
    for (HRESULT failure : {S_FALSE, E_FAIL, DXGI_ERROR_DEVICE_REMOVED}) {
        try {
            checked_call(failure);
            ADD_FAILURE() << "no error for " << failure;
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), failure);
            const std::string text = e.what();
            EXPECT_NE(text.find("File: engine/zel/dx/tests/dx_errors_test\n"), std::string::npos) << text;
            EXPECT_NE(text.find("::checked_call(HRESULT)\n"), std::string::npos) << text;
            EXPECT_NE(text.find("Expression: returns(result): DirectX call failed [" + std::to_string(failure) + "]"),
                      std::string::npos)
                << text;
        }
    }
}

TEST(CheckedCalls, CallsWithFixedTextsReportExactlyWhatTheyAreGiven) {
    EXPECT_NO_THROW(check_call(S_OK, "engine/zel/dx/upload_buffer", 30, "ctor()", "device->Go()"));
    for (HRESULT failure : {S_FALSE, E_OUTOFMEMORY}) {
        try {
            check_call(returns(failure), "engine/zel/dx/upload_buffer", 30, "ctor()", "device->Go( spaced,  as written)");
            ADD_FAILURE() << "no error for " << failure;
        } catch (const function_error& e) {
            EXPECT_EQ(e.result(), failure);
            EXPECT_EQ(std::string(e.what()),
                      "File: engine/zel/dx/upload_buffer\nLine: 30\nFunction: ctor()\n\n"
                      "Expression: device->Go( spaced,  as written): DirectX call failed [" +
                          std::to_string(failure) + "].\n\n: ");
        }
    }
}

void labelled_call() { ZEL_DX_CALL_LABELLED("ID3D12Device::CreateCommittedResource (Buffer)", returns(E_INVALIDARG)); }

TEST(CheckedCalls, LabelledCallsNameTheDeviceSource) {
    try {
        labelled_call();
        FAIL() << "no error";
    } catch (const function_error& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("File: engine/zel/dx/dx_device\n", 0), 0u) << text;
        EXPECT_NE(text.find(": ID3D12Device::CreateCommittedResource (Buffer): "), std::string::npos) << text;
    }
}

}  // namespace
