#pragma once
// The HLSL compiler library, loaded at run time from "dxcompiler.dll", and
// the three objects the engine creates through its "DxcCreateInstance": the
// compiler, the library (source blobs) and the container reflection.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/zel/dxgi/com_ptr.hpp"
#include "engine/zel/graphics/shader_type.hpp"
#include "platform/dxc/dxc.hpp"

class ID3D12ShaderReflection;

namespace zel::graphics::dx {

class dxc_compiler {
public:
    // The loaded library module and its entry points.
    class library_module {
    public:
        library_module() = default;
        ~library_module();
        library_module(const library_module&) = delete;
        library_module& operator=(const library_module&) = delete;

        // Loads the module and resolves "DxcCreateInstance" (and looks up
        // "DxcCreateInstance2", which may be missing). 0 on success, else
        // the loader's error as an HRESULT; nothing stays loaded then.
        HRESULT Initialize();
        // E_FAIL without a loaded module.
        template <class T>
        HRESULT CreateInstance(REFCLSID clsid, T** object) const {
            return create_instance(clsid, __uuidof(T), reinterpret_cast<void**>(object));
        }

    private:
        HRESULT create_instance(REFCLSID clsid, REFIID riid, void** object) const;

        HMODULE m_module = nullptr;
        DxcCreateInstanceProc m_create_instance = nullptr;
        void* m_create_instance2 = nullptr;
    };

    struct impl {
        // Throws function_error when the module or an object is missing;
        // what was made before the failing step is released.
        impl();
        ~impl();

        library_module dll_support;
        com_ptr<IDxcCompiler> compiler;
        com_ptr<IDxcLibrary> library;
        com_ptr<IDxcContainerReflection> container_reflection;
    };

    dxc_compiler();
    ~dxc_compiler();
    dxc_compiler(const dxc_compiler&) = delete;
    dxc_compiler& operator=(const dxc_compiler&) = delete;

    // Compiles `text` with the engine's fixed defines in front of it. The
    // result is IDxcCompiler::Compile's own when that call fails, else the
    // compilation status; `result` is set whenever Compile returned one.
    HRESULT compile(const std::string& text, const std::string& entry_point, const std::string& profile,
                    const std::string& name, compilation_warning_mode warning_mode, bool optimize,
                    com_ptr<IDxcOperationResult>& result) const;

    // Whether the bytes are a complete container with at least one part, as
    // the compiler's own container reader sees them. Bytes from outside (the
    // cache on disk) are checked with this before they are used. Safe on
    // any thread: each call reads through a container reflection of its own.
    bool is_valid_container(const void* data, std::size_t size) const;

    // The shader reflection of the code part of a container; throws
    // function_error for bytes without one.
    void reflect_dxil_bytecode(const unsigned char* data, unsigned int size,
                               com_ptr<ID3D12ShaderReflection>& result) const;

    impl& objects() const { return *m_impl; }

private:
    std::unique_ptr<impl> m_impl;
};

// The text of a compiler message blob as UTF-8: UTF-8 blobs (and blobs that
// do not tell their encoding) as they are, UTF-16 up to the first NUL, any
// other code page empty.
std::string blob_to_string(IDxcBlob* blob);

// The compiler switches of one compilation, pointing at constant strings:
// "-Ges", "-Zpr", " -O3" or " -O0", " -WX" for warnings_are_errors, " -Zi".
std::vector<const wchar_t*> make_dxc_arguments(compilation_warning_mode warning_mode, bool optimize);

}  // namespace zel::graphics::dx
