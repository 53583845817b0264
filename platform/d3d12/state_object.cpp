// Ray-tracing state objects: the description is checked as the platform's
// runtime checks it, and every export gets its kind and identifier.
#include "platform/d3d12/state_object.hpp"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>

#include "platform/dxc/library_fallback.hpp"
#include "platform/machine/faults.hpp"

namespace platform::d3d12 {
namespace {

std::mutex& counters_lock() {
    static std::mutex lock;
    return lock;
}

raytracing_statistics& counters() {
    static raytracing_statistics c;
    return c;
}

bool empty_name(LPCWSTR name) { return !name || !*name; }

std::string quoted(LPCWSTR name) { return "'" + (name ? win32::narrow(name) : std::string("null")) + "'"; }

// 32 bytes of FNV-1a over what the export is, four differently seeded
// words, so that the same export always gets the same identifier.
standin_state_object::identifier identifier_of(const std::string& what) {
    standin_state_object::identifier id{};
    for (std::uint64_t word = 0; word < 4; ++word) {
        std::uint64_t h = 14695981039346656037ull ^ (word * 0x9e3779b97f4a7c15ull);
        for (unsigned char c : what) {
            h ^= c;
            h *= 1099511628211ull;
        }
        std::memcpy(id.data() + word * 8, &h, 8);
    }
    // An identifier of zeros reads as "no shader" on the platform.
    if (std::all_of(id.begin(), id.end(), [](std::uint8_t b) { return b == 0; })) id[0] = 1;
    return id;
}

bool has_identifier(const std::string& kind) {
    return kind == "raygeneration" || kind == "miss" || kind == "callable" || kind == "hitgroup";
}

class validator {
public:
    explicit validator(const D3D12_STATE_OBJECT_DESC& desc) : desc_(desc) {}

    // Empty when the description is valid.
    std::string run() {
        const bool collection = desc_.Type == D3D12_STATE_OBJECT_TYPE_COLLECTION;
        if (desc_.Type != D3D12_STATE_OBJECT_TYPE_RAYTRACING_PIPELINE && !collection)
            return "only ray-tracing pipelines and collections are supported";
        if (desc_.NumSubobjects == 0 || !desc_.pSubobjects) return "the description has no subobjects";
        for (UINT i = 0; i < desc_.NumSubobjects; ++i)
            if (std::string why = add(desc_.pSubobjects[i]); !why.empty())
                return "subobject " + std::to_string(i) + ": " + why;
        // A collection that may depend on definitions outside it resolves
        // its hit groups' imports when a pipeline takes it.
        const bool deferred = collection && (object_flags_ & D3D12_STATE_OBJECT_FLAG_ALLOW_LOCAL_DEPENDENCIES_ON_EXTERNAL_DEFINITIONS);
        for (const D3D12_HIT_GROUP_DESC* group : hit_groups_)
            if (std::string why = check_hit_group(*group); !why.empty() && !deferred) return why;
        for (const D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION* association : associations_)
            if (std::string why = check_association(*association); !why.empty()) return why;
        if (pipeline_configs_ > 1 || (!collection && pipeline_configs_ != 1))
            return "a ray-tracing pipeline needs exactly one pipeline configuration";
        if (shader_configs_ == 0 && !collection) return "a ray-tracing pipeline needs a shader configuration";
        for (auto& [name, record] : exports_)
            if (has_identifier(record.kind) && !taken_.count(name))
                record.id = identifier_of(record.kind + ":" + win32::narrow(name) + what_[name]);
        return {};
    }

    std::map<std::wstring, standin_state_object::export_record> exports_;
    ID3D12RootSignature* global_ = nullptr;
    std::vector<ID3D12RootSignature*> locals_;

private:
    std::string add_export(LPCWSTR name, const std::string& kind, std::string what) {
        if (empty_name(name)) return "an export without a name";
        if (!exports_.emplace(name, standin_state_object::export_record{kind, {}}).second)
            return "export " + quoted(name) + " is defined twice";
        what_[name] = std::move(what);
        return {};
    }

    std::string add_library(const D3D12_DXIL_LIBRARY_DESC& library) {
        const auto entries =
            dxc::read_library_exports(library.DXILLibrary.pShaderBytecode, library.DXILLibrary.BytecodeLength);
        if (!library.DXILLibrary.pShaderBytecode || !entries)
            return "the DXIL library is no library this platform's compiler made";
        // What each export is comes down to the library's bytes: their
        // identifier is taken once, not the bytes kept per export.
        const auto digest = identifier_of(std::string(static_cast<const char*>(library.DXILLibrary.pShaderBytecode),
                                                      library.DXILLibrary.BytecodeLength));
        const std::string code(digest.begin(), digest.end());
        if (library.NumExports == 0) {
            for (const auto& e : *entries)
                if (auto why = add_export(win32::widen(e.name).c_str(), e.kind, code); !why.empty()) return why;
            return {};
        }
        if (!library.pExports) return "export descriptions missing";
        for (UINT i = 0; i < library.NumExports; ++i) {
            const D3D12_EXPORT_DESC& e = library.pExports[i];
            if (e.Flags != D3D12_EXPORT_FLAG_NONE) return "unknown export flags";
            if (empty_name(e.Name)) return "an export without a name";
            const std::string entry = win32::narrow(e.ExportToRename ? e.ExportToRename : e.Name);
            auto found = std::find_if(entries->begin(), entries->end(),
                                      [&](const dxc::library_entry& l) { return l.name == entry; });
            if (found == entries->end()) return "export " + quoted(e.Name) + " is no entry of the library";
            if (auto why = add_export(e.Name, found->kind, code + entry); !why.empty()) return why;
        }
        return {};
    }

    std::string add_collection(const D3D12_EXISTING_COLLECTION_DESC& existing) {
        auto* standin = dynamic_cast<standin_state_object*>(existing.pExistingCollection);
        if (!standin || !standin->is_collection()) return "no collection of this platform";
        auto take = [&](const std::wstring& name, const standin_state_object::export_record& record) {
            if (!exports_.emplace(name, record).second) return "export " + quoted(name.c_str()) + " is defined twice";
            taken_.insert(name);
            return std::string();
        };
        if (existing.NumExports == 0) {
            for (const auto& [name, record] : standin->exports())
                if (auto why = take(name, record); !why.empty()) return why;
            return {};
        }
        if (!existing.pExports) return "export descriptions missing";
        for (UINT i = 0; i < existing.NumExports; ++i) {
            const LPCWSTR name = existing.pExports[i].Name;
            if (empty_name(name)) return "an export without a name";
            const auto found = standin->exports().find(name);
            if (found == standin->exports().end()) return "export " + quoted(name) + " is not in the collection";
            if (auto why = take(name, found->second); !why.empty()) return why;
        }
        return {};
    }

    std::string add_root_signature(ID3D12RootSignature* signature, bool local) {
        auto* standin = dynamic_cast<standin_root_signature*>(signature);
        if (!standin) return "no root signature of this platform";
        const bool is_local = (standin->decoded().flags & D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE) != 0;
        if (local && !is_local) return "a local root signature made without the local flag";
        if (!local && is_local) return "a global root signature made with the local flag";
        if (local) {
            locals_.push_back(signature);
        } else {
            if (global_) return "a second global root signature";
            global_ = signature;
        }
        return {};
    }

    std::string add(const D3D12_STATE_SUBOBJECT& subobject) {
        if (!subobject.pDesc) return "no description";
        switch (subobject.Type) {
            case D3D12_STATE_SUBOBJECT_TYPE_DXIL_LIBRARY:
                return add_library(*static_cast<const D3D12_DXIL_LIBRARY_DESC*>(subobject.pDesc));
            case D3D12_STATE_SUBOBJECT_TYPE_HIT_GROUP: {
                const auto* group = static_cast<const D3D12_HIT_GROUP_DESC*>(subobject.pDesc);
                hit_groups_.push_back(group);
                std::string what = ":" + (group->AnyHitShaderImport ? win32::narrow(group->AnyHitShaderImport) : "") +
                                   ":" +
                                   (group->ClosestHitShaderImport ? win32::narrow(group->ClosestHitShaderImport) : "") +
                                   ":" + std::to_string(group->Type);
                return add_export(group->HitGroupExport, "hitgroup", std::move(what));
            }
            case D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG: {
                const auto* config = static_cast<const D3D12_RAYTRACING_SHADER_CONFIG*>(subobject.pDesc);
                if (config->MaxAttributeSizeInBytes > D3D12_RAYTRACING_MAX_ATTRIBUTE_SIZE_IN_BYTES)
                    return "attributes larger than " + std::to_string(D3D12_RAYTRACING_MAX_ATTRIBUTE_SIZE_IN_BYTES) +
                           " bytes";
                ++shader_configs_;
                return {};
            }
            case D3D12_STATE_SUBOBJECT_TYPE_STATE_OBJECT_CONFIG:
                object_flags_ |= static_cast<const D3D12_STATE_OBJECT_CONFIG*>(subobject.pDesc)->Flags;
                return {};
            case D3D12_STATE_SUBOBJECT_TYPE_EXISTING_COLLECTION:
                return add_collection(*static_cast<const D3D12_EXISTING_COLLECTION_DESC*>(subobject.pDesc));
            case D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG1:
            case D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_PIPELINE_CONFIG: {
                const auto* config = static_cast<const D3D12_RAYTRACING_PIPELINE_CONFIG*>(subobject.pDesc);
                if (config->MaxTraceRecursionDepth > D3D12_RAYTRACING_MAX_DECLARABLE_TRACE_RECURSION_DEPTH)
                    return "recursion depth above " +
                           std::to_string(D3D12_RAYTRACING_MAX_DECLARABLE_TRACE_RECURSION_DEPTH);
                ++pipeline_configs_;
                return {};
            }
            case D3D12_STATE_SUBOBJECT_TYPE_GLOBAL_ROOT_SIGNATURE:
                return add_root_signature(
                    static_cast<const D3D12_GLOBAL_ROOT_SIGNATURE*>(subobject.pDesc)->pGlobalRootSignature, false);
            case D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE:
                return add_root_signature(
                    static_cast<const D3D12_LOCAL_ROOT_SIGNATURE*>(subobject.pDesc)->pLocalRootSignature, true);
            case D3D12_STATE_SUBOBJECT_TYPE_SUBOBJECT_TO_EXPORTS_ASSOCIATION:
                associations_.push_back(static_cast<const D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION*>(subobject.pDesc));
                return {};
        }
        return "unsupported subobject type " + std::to_string(subobject.Type);
    }

    std::string check_import(const D3D12_HIT_GROUP_DESC& group, LPCWSTR import, const char* kind,
                             const char* what) const {
        if (empty_name(import)) return {};
        auto found = exports_.find(import);
        if (found == exports_.end() || found->second.kind != kind)
            return "hit group " + quoted(group.HitGroupExport) + " imports " + quoted(import) + ", which is no " +
                   what + " of the state object";
        return {};
    }

    std::string check_hit_group(const D3D12_HIT_GROUP_DESC& group) const {
        const bool procedural = group.Type == D3D12_HIT_GROUP_TYPE_PROCEDURAL_PRIMITIVE;
        if (!procedural && group.Type != D3D12_HIT_GROUP_TYPE_TRIANGLES)
            return "hit group " + quoted(group.HitGroupExport) + " has an unknown type";
        if (procedural == empty_name(group.IntersectionShaderImport))
            return "hit group " + quoted(group.HitGroupExport) +
                   (procedural ? " of procedural primitives has no intersection shader"
                               : " of triangles names an intersection shader");
        if (auto why = check_import(group, group.AnyHitShaderImport, "anyhit", "any-hit shader"); !why.empty())
            return why;
        if (auto why = check_import(group, group.ClosestHitShaderImport, "closesthit", "closest-hit shader");
            !why.empty())
            return why;
        return check_import(group, group.IntersectionShaderImport, "intersection", "intersection shader");
    }

    std::string check_association(const D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION& association) const {
        const D3D12_STATE_SUBOBJECT* target = association.pSubobjectToAssociate;
        if (!target || target < desc_.pSubobjects || target >= desc_.pSubobjects + desc_.NumSubobjects)
            return "an association points outside the subobject array";
        if (target->Type != D3D12_STATE_SUBOBJECT_TYPE_RAYTRACING_SHADER_CONFIG &&
            target->Type != D3D12_STATE_SUBOBJECT_TYPE_LOCAL_ROOT_SIGNATURE)
            return "an association names a subobject of type " + std::to_string(target->Type) +
                   ", which cannot be associated";
        if (association.NumExports > 0 && !association.pExports) return "an association without its export names";
        for (UINT i = 0; i < association.NumExports; ++i)
            if (empty_name(association.pExports[i]) || !exports_.count(association.pExports[i]))
                return "an association names " + quoted(association.pExports[i]) + ", which is not exported";
        return {};
    }

    const D3D12_STATE_OBJECT_DESC& desc_;
    std::map<std::wstring, std::string> what_;
    std::vector<const D3D12_HIT_GROUP_DESC*> hit_groups_;
    std::vector<const D3D12_SUBOBJECT_TO_EXPORTS_ASSOCIATION*> associations_;
    int pipeline_configs_ = 0;
    int shader_configs_ = 0;
    std::uint32_t object_flags_ = 0;
    // Exports taken from collections, which keep their identifiers.
    std::set<std::wstring> taken_;
};

}  // namespace

void count_raytracing(std::uint64_t raytracing_statistics::*counter) {
    std::lock_guard guard(counters_lock());
    ++(counters().*counter);
}

raytracing_statistics raytracing_counters() {
    std::lock_guard guard(counters_lock());
    return counters();
}

standin_state_object::standin_state_object(std::map<std::wstring, export_record> exports,
                                           ID3D12RootSignature* global_root_signature,
                                           std::vector<ID3D12RootSignature*> local_root_signatures)
    : exports_(std::move(exports)),
      global_root_signature_(global_root_signature),
      local_root_signatures_(std::move(local_root_signatures)) {
    if (global_root_signature_) global_root_signature_->AddRef();
    for (auto* local : local_root_signatures_) local->AddRef();
}

standin_state_object::~standin_state_object() {
    if (global_root_signature_) global_root_signature_->Release();
    for (auto* local : local_root_signatures_) local->Release();
}

HRESULT standin_state_object::QueryInterface(REFIID riid, void** object) {
    return com::query<ID3D12StateObject, ID3D12StateObjectProperties, ID3D12Pageable, ID3D12DeviceChild,
                      ID3D12Object>(this, riid, object);
}

void* standin_state_object::GetShaderIdentifier(LPCWSTR export_name) {
    if (!export_name) return nullptr;
    auto found = exports_.find(export_name);
    if (found == exports_.end() || !has_identifier(found->second.kind)) return nullptr;
    return found->second.id.data();
}

bool standin_state_object::is_identifier_of(const std::uint8_t* bytes, const std::string& kind) const {
    for (const auto& [name, record] : exports_)
        if (record.kind == kind && std::memcmp(bytes, record.id.data(), record.id.size()) == 0) return true;
    return false;
}

HRESULT create_state_object(const D3D12_STATE_OBJECT_DESC& desc, standin_state_object*& created, std::string& reason) {
    created = nullptr;
    validator v(desc);
    reason = v.run();
    if (!reason.empty()) return E_INVALIDARG;
    created = new standin_state_object(std::move(v.exports_), v.global_, std::move(v.locals_));
    created->set_collection(desc.Type == D3D12_STATE_OBJECT_TYPE_COLLECTION);
    return S_OK;
}

HRESULT standin_device::CreateStateObject(const D3D12_STATE_OBJECT_DESC* desc, REFIID riid, void** state_object) {
    if (auto f = platform::take_fault("ID3D12Device5::CreateStateObject")) return static_cast<HRESULT>(*f);
    if (!desc || !state_object) return E_INVALIDARG;
    *state_object = nullptr;
    standin_state_object* created = nullptr;
    std::string reason;
    const std::string call = "ID3D12Device5::CreateStateObject(" + std::to_string(desc->NumSubobjects) + " subobjects";
    if (create_state_object(*desc, created, reason) != S_OK) {
        count_raytracing(&raytracing_statistics::refused_state_objects);
        trace_call(call + ") refused: " + reason);
        return E_INVALIDARG;
    }
    count_raytracing(&raytracing_statistics::state_objects);
    trace_call(call + ", " + std::to_string(created->exports().size()) + " exports)");
    return hand_out(created, riid, state_object);
}

}  // namespace platform::d3d12
