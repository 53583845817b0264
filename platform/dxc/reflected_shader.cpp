#include "platform/dxc/reflected_shader.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

#include <spirv-tools/libspirv.hpp>
#include <spirv_cross.hpp>

#include "platform/dxc/dxc.hpp"

namespace platform::dxc {
namespace {

using spirv_cross::SPIRType;
using spirv_cross::TypeID;

constexpr UINT no_register = std::numeric_limits<UINT>::max();

std::uint32_t round16(std::uint32_t value) { return (value + 15u) & ~15u; }

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Reads a SPIR-V module through SPIRV-Cross and lays its types out by the
// HLSL rules. glslang's own offsets are not used: they differ from HLSL
// packing in places (a scalar after a float3x3).
class spirv_reader {
public:
    spirv_reader(const std::vector<std::uint32_t>& words, const register_shifts& shifts,
                 const shader_declarations& declarations)
        : compiler_(words), shifts_(shifts), declarations_(declarations) {}

    reflected_shader read();

private:
    struct candidate {
        reflected_binding binding;
        bool in_range = true;  // the binding number lay in its register class's range
        std::optional<reflected_buffer> buffer;
    };

    // The type with its outer arrays taken off.
    const SPIRType& element_type(const SPIRType& type) const {
        const SPIRType* t = &type;
        while (!t->array.empty() && t->parent_type) t = &compiler_.get_type(t->parent_type);
        return *t;
    }

    // Array elements (all dimensions); 0 for a runtime-sized array.
    static UINT element_count(const SPIRType& type) {
        UINT count = 1;
        for (std::size_t i = 0; i < type.array.size(); ++i) {
            if (i < type.array_size_literal.size() && !type.array_size_literal[i]) return 1;
            count *= type.array[i];
        }
        return count;
    }

    static UINT scalar_bytes(const SPIRType& type) {
        return type.basetype == SPIRType::Boolean ? 4u : std::max<UINT>(type.width / 8u, 1u);
    }

    static D3D_SHADER_VARIABLE_TYPE variable_type(const SPIRType& type) {
        switch (type.basetype) {
            case SPIRType::Boolean: return D3D_SVT_BOOL;
            case SPIRType::Int: return D3D_SVT_INT;
            case SPIRType::UInt: return D3D_SVT_UINT;
            case SPIRType::Float: return D3D_SVT_FLOAT;
            case SPIRType::Double: return D3D_SVT_DOUBLE;
            case SPIRType::Short: return D3D_SVT_INT16;
            case SPIRType::UShort: return D3D_SVT_UINT16;
            case SPIRType::Half: return D3D_SVT_FLOAT16;
            case SPIRType::Int64: return D3D_SVT_INT64;
            case SPIRType::UInt64: return D3D_SVT_UINT64;
            default: return D3D_SVT_VOID;
        }
    }

    static std::string scalar_name(const SPIRType& type) {
        switch (type.basetype) {
            case SPIRType::Boolean: return "bool";
            case SPIRType::Int: return "int";
            case SPIRType::UInt: return "uint";
            case SPIRType::Float: return "float";
            case SPIRType::Double: return "double";
            case SPIRType::Short: return "int16_t";
            case SPIRType::UShort: return "uint16_t";
            case SPIRType::Half: return "float16_t";
            case SPIRType::Int64: return "int64_t";
            case SPIRType::UInt64: return "uint64_t";
            default: return "void";
        }
    }

    // Bytes of one element in a constant buffer: matrices take one 16-byte
    // register per HLSL column (column-major) or row (row-major), the last
    // only as long as its components. glslang turns HLSL's RxC into a SPIR-V
    // matrix of R columns of C components, and HLSL column-major into the
    // SPIR-V RowMajor decoration, so the registers are counted from there.
    std::uint32_t packed_element_size(const SPIRType& type, bool spirv_row_major) const {
        if (type.basetype == SPIRType::Struct) return packed_struct_size(type);
        const std::uint32_t bytes = scalar_bytes(type);
        if (type.columns > 1) {
            const std::uint32_t registers = spirv_row_major ? type.vecsize : type.columns;
            const std::uint32_t components = spirv_row_major ? type.columns : type.vecsize;
            return 16u * (registers - 1u) + components * bytes;
        }
        return type.vecsize * bytes;
    }

    // Array elements each begin a register; the last is only as long as it is.
    std::uint32_t packed_size(const SPIRType& type, bool spirv_row_major) const {
        const std::uint32_t element = packed_element_size(element_type(type), spirv_row_major);
        const UINT count = element_count(type);
        if (type.array.empty() || count == 0) return element;
        return round16(element) * (count - 1u) + element;
    }

    static bool starts_register(const SPIRType& type) {
        return !type.array.empty() || type.basetype == SPIRType::Struct || type.columns > 1;
    }

    // Structures, arrays and matrices begin a new register; scalars and
    // vectors stay in the current one when they fit, never straddling two.
    static std::uint32_t place(std::uint32_t end, std::uint32_t size, bool new_register) {
        if (new_register) return round16(end);
        if (end % 16u + size > 16u) return round16(end);
        return end;
    }

    // Walks a structure's members in order, each placed by the packing
    // rules; `visit` gets (index, member type, SPIR-V row-major, offset,
    // size). Returns the end of the last member.
    template <class Visit>
    std::uint32_t pack_members(const SPIRType& structure, Visit&& visit) const {
        std::uint32_t end = 0;
        for (std::uint32_t i = 0; i < structure.member_types.size(); ++i) {
            const SPIRType& member = compiler_.get_type(structure.member_types[i]);
            const bool row_major = compiler_.has_member_decoration(structure.self, i, spv::DecorationRowMajor);
            const std::uint32_t size = packed_size(member, row_major);
            const std::uint32_t at = place(end, size, starts_register(member));
            end = at + size;
            visit(i, member, row_major, at, size);
        }
        return end;
    }

    std::uint32_t packed_struct_size(const SPIRType& type) const {
        return pack_members(type, [](auto&&...) {});
    }

    // Structured buffers pack their elements tightly, each value aligned to
    // its scalar size only.
    std::uint32_t tight_size(const SPIRType& type, std::uint32_t* alignment) const {
        const SPIRType& element = element_type(type);
        std::uint32_t align = scalar_bytes(element);
        std::uint32_t size = 0;
        if (element.basetype == SPIRType::Struct) {
            align = 1;
            for (TypeID member_id : element.member_types) {
                std::uint32_t member_align = 1;
                const std::uint32_t member_size = tight_size(compiler_.get_type(member_id), &member_align);
                size = (size + member_align - 1) / member_align * member_align + member_size;
                align = std::max(align, member_align);
            }
            size = (size + align - 1) / align * align;
        } else {
            size = element.vecsize * element.columns * scalar_bytes(element);
        }
        if (alignment) *alignment = align;
        const UINT count = element_count(type);
        return type.array.empty() ? size : size * std::max<UINT>(count, 1u);
    }

    reflected_type describe_type(const SPIRType& type, bool spirv_row_major, std::uint32_t offset) const {
        reflected_type out;
        const SPIRType& element = element_type(type);
        out.desc.Type = variable_type(element);
        out.desc.Elements = type.array.empty() ? 0u : element_count(type);
        out.desc.Offset = offset;
        if (element.basetype == SPIRType::Struct) {
            out.desc.Class = D3D_SVC_STRUCT;
            out.desc.Type = D3D_SVT_VOID;
            out.name = compiler_.get_name(element.self);
            UINT components = 0;
            pack_members(element, [&](std::uint32_t i, const SPIRType& member, bool row_major, std::uint32_t at,
                                      std::uint32_t) {
                out.member_names.push_back(compiler_.get_member_name(element.self, i));
                out.members.push_back(describe_type(member, row_major, at));
                const reflected_type& added = out.members.back();
                components += added.desc.Rows * added.desc.Columns * std::max<UINT>(added.desc.Elements, 1u);
            });
            out.desc.Rows = 1;
            out.desc.Columns = components;
            out.desc.Members = static_cast<UINT>(out.members.size());
        } else if (element.columns > 1) {
            // HLSL row-major matrices carry SPIR-V's ColMajor decoration.
            out.desc.Class = spirv_row_major ? D3D_SVC_MATRIX_COLUMNS : D3D_SVC_MATRIX_ROWS;
            out.desc.Rows = element.columns;
            out.desc.Columns = element.vecsize;
            out.name = scalar_name(element) + std::to_string(out.desc.Rows) + "x" + std::to_string(out.desc.Columns);
        } else if (element.vecsize > 1) {
            out.desc.Class = D3D_SVC_VECTOR;
            out.desc.Rows = 1;
            out.desc.Columns = element.vecsize;
            out.name = scalar_name(element) + std::to_string(element.vecsize);
        } else {
            out.desc.Class = D3D_SVC_SCALAR;
            out.desc.Rows = 1;
            out.desc.Columns = 1;
            out.name = scalar_name(element);
        }
        return out;
    }

    static reflected_variable make_variable(std::string name, std::uint32_t offset, std::uint32_t size,
                                            reflected_type type) {
        reflected_variable variable;
        variable.name = std::move(name);
        variable.desc.StartOffset = offset;
        variable.desc.Size = size;
        variable.desc.uFlags = D3D_SVF_USED;
        variable.desc.StartTexture = no_register;
        variable.desc.StartSampler = no_register;
        variable.type = std::move(type);
        return variable;
    }

    // The members of a block as constant-buffer variables.
    reflected_buffer describe_block(const std::string& name, D3D_CBUFFER_TYPE kind, const SPIRType& block) const {
        reflected_buffer out;
        out.name = name;
        out.desc.Type = kind;
        const std::uint32_t end = pack_members(block, [&](std::uint32_t i, const SPIRType& member, bool row_major,
                                                          std::uint32_t at, std::uint32_t size) {
            out.variables.push_back(
                make_variable(compiler_.get_member_name(block.self, i), at, size, describe_type(member, row_major, 0)));
        });
        out.desc.Variables = static_cast<UINT>(out.variables.size());
        out.desc.Size = round16(end);
        return out;
    }

    // The element record that structured buffers reflect beside their binding.
    reflected_buffer describe_element(const std::string& name, const SPIRType& element, std::uint32_t stride) const {
        reflected_buffer out;
        out.name = name;
        out.desc.Type = D3D_CT_RESOURCE_BIND_INFO;
        out.desc.Size = stride;
        out.desc.Variables = 1;
        out.variables.push_back(make_variable("$Element", 0, stride, describe_type(element, false, 0)));
        return out;
    }

    candidate make_candidate(const spirv_cross::Resource& resource, const std::string& name,
                             D3D_SHADER_INPUT_TYPE type, std::uint32_t shift) const {
        candidate c;
        c.binding.name = name;
        const std::uint32_t binding = compiler_.get_decoration(resource.id, spv::DecorationBinding);
        c.in_range = binding >= shift && (shift != 0 || binding < shifts_.shader_resource);
        c.binding.desc.Type = type;
        c.binding.desc.BindPoint = c.in_range ? binding - shift : binding;
        c.binding.desc.Space = compiler_.get_decoration(resource.id, spv::DecorationDescriptorSet);
        c.binding.desc.BindCount = element_count(compiler_.get_type(resource.type_id));
        return c;
    }

    static D3D_SRV_DIMENSION image_dimension(const SPIRType::ImageType& image) {
        switch (image.dim) {
            case spv::Dim1D: return image.arrayed ? D3D_SRV_DIMENSION_TEXTURE1DARRAY : D3D_SRV_DIMENSION_TEXTURE1D;
            case spv::Dim2D:
                if (image.ms) return image.arrayed ? D3D_SRV_DIMENSION_TEXTURE2DMSARRAY : D3D_SRV_DIMENSION_TEXTURE2DMS;
                return image.arrayed ? D3D_SRV_DIMENSION_TEXTURE2DARRAY : D3D_SRV_DIMENSION_TEXTURE2D;
            case spv::Dim3D: return D3D_SRV_DIMENSION_TEXTURE3D;
            case spv::DimCube:
                return image.arrayed ? D3D_SRV_DIMENSION_TEXTURECUBEARRAY : D3D_SRV_DIMENSION_TEXTURECUBE;
            case spv::DimBuffer: return D3D_SRV_DIMENSION_BUFFER;
            default: return D3D_SRV_DIMENSION_UNKNOWN;
        }
    }

    D3D_RESOURCE_RETURN_TYPE return_type(const SPIRType& image) const {
        switch (compiler_.get_type(image.image.type).basetype) {
            case SPIRType::Int: return D3D_RETURN_TYPE_SINT;
            case SPIRType::UInt: return D3D_RETURN_TYPE_UINT;
            case SPIRType::Double: return D3D_RETURN_TYPE_DOUBLE;
            default: return D3D_RETURN_TYPE_FLOAT;
        }
    }

    void add_images(const spirv_cross::SmallVector<spirv_cross::Resource>& resources, D3D_SHADER_INPUT_TYPE type,
                    std::uint32_t shift) {
        for (const auto& resource : resources) {
            candidate c = make_candidate(resource, compiler_.get_name(resource.id), type, shift);
            const SPIRType& image = element_type(compiler_.get_type(resource.type_id));
            c.binding.desc.Dimension = image_dimension(image.image);
            c.binding.desc.ReturnType = return_type(image);
            candidates_.push_back(std::move(c));
        }
    }

    void add_constant_buffers(const spirv_cross::ShaderResources& resources);
    void add_storage_buffers(const spirv_cross::ShaderResources& resources);
    void add_samplers(const spirv_cross::ShaderResources& resources);
    // Drops a second variable glslang made for one resource (a texture used
    // both plainly and for comparisons), keeping the one in its range.
    void settle_bindings(reflected_shader& out);
    std::vector<reflected_parameter> signature(const spirv_cross::SmallVector<spirv_cross::Resource>& located,
                                               const spirv_cross::SmallVector<spirv_cross::BuiltInResource>& builtins,
                                               bool outputs) const;

    spirv_cross::Compiler compiler_;
    register_shifts shifts_;
    const shader_declarations& declarations_;
    std::vector<candidate> candidates_;
};

void spirv_reader::add_constant_buffers(const spirv_cross::ShaderResources& resources) {
    for (const auto& resource : resources.uniform_buffers) {
        // The block's name: a cbuffer's own, or "$Global" for loose uniforms,
        // which the platform's compiler calls "$Globals".
        std::string name = resource.name.empty() ? compiler_.get_name(resource.id) : resource.name;
        if (name == "$Global") name = "$Globals";
        candidate c = make_candidate(resource, name, D3D_SIT_CBUFFER, shifts_.constant_buffer);
        c.buffer = describe_block(name, D3D_CT_CBUFFER, compiler_.get_type(resource.base_type_id));
        candidates_.push_back(std::move(c));
    }
}

void spirv_reader::add_storage_buffers(const spirv_cross::ShaderResources& resources) {
    // Append, consume and counted buffers come with a counter buffer
    // "<name>@count"; it is part of its buffer, not a binding of its own.
    std::vector<std::string> counted;
    for (const auto& resource : resources.storage_buffers) {
        const std::string& name = compiler_.get_name(resource.id);
        if (ends_with(name, "@count")) counted.push_back(name.substr(0, name.size() - 6));
    }
    for (const auto& resource : resources.storage_buffers) {
        std::string name = compiler_.get_name(resource.id);
        if (name.empty()) name = resource.name;
        if (ends_with(name, "@count")) continue;
        const std::uint32_t binding = compiler_.get_decoration(resource.id, spv::DecorationBinding);
        const bool unordered = binding >= shifts_.unordered_access;
        const SPIRType& block = compiler_.get_type(resource.base_type_id);
        const bool element_array = block.member_types.size() == 1 && compiler_.get_member_name(block.self, 0) == "@data";

        if (!element_array) {  // a tbuffer: constants read like a constant buffer
            // Like a cbuffer, its variable has no name of its own: the
            // declared name is the block's, not the generated "_<id>".
            const std::string& block_name = compiler_.get_name(resource.base_type_id);
            if (compiler_.get_name(resource.id).empty() && !block_name.empty()) name = block_name;
            candidate c = make_candidate(resource, name, D3D_SIT_TBUFFER, shifts_.shader_resource);
            c.buffer = describe_block(name, D3D_CT_TBUFFER, block);
            candidates_.push_back(std::move(c));
            continue;
        }
        const SPIRType& data = compiler_.get_type(block.member_types[0]);
        const SPIRType& element = element_type(data);
        const bool bytes = declarations_.is_byte_address_buffer(name);
        D3D_SHADER_INPUT_TYPE type;
        if (!unordered) {
            type = bytes ? D3D_SIT_BYTEADDRESS : D3D_SIT_STRUCTURED;
        } else if (bytes) {
            type = D3D_SIT_UAV_RWBYTEADDRESS;
        } else if (declarations_.is_append_buffer(name)) {
            type = D3D_SIT_UAV_APPEND_STRUCTURED;
        } else if (declarations_.is_consume_buffer(name)) {
            type = D3D_SIT_UAV_CONSUME_STRUCTURED;
        } else {
            std::uint32_t counter = 0;
            const bool has_counter = compiler_.buffer_get_hlsl_counter_buffer(resource.id, counter) ||
                                     std::find(counted.begin(), counted.end(), name) != counted.end();
            type = has_counter ? D3D_SIT_UAV_RWSTRUCTURED_WITH_COUNTER : D3D_SIT_UAV_RWSTRUCTURED;
        }
        candidate c = make_candidate(resource, name, type,
                                     unordered ? shifts_.unordered_access : shifts_.shader_resource);
        c.binding.desc.Dimension = D3D_SRV_DIMENSION_BUFFER;
        c.binding.desc.ReturnType = D3D_RETURN_TYPE_MIXED;
        if (!bytes) {
            // HLSL strides are tight: a float3 element takes 12 bytes where
            // the SPIR-V array stride says 16.
            const std::uint32_t stride = tight_size(element, nullptr);
            c.binding.desc.NumSamples = stride;
            c.buffer = describe_element(name, element, stride);
        }
        candidates_.push_back(std::move(c));
    }
}

void spirv_reader::add_samplers(const spirv_cross::ShaderResources& resources) {
    for (const auto& resource : resources.separate_samplers) {
        const std::string name = compiler_.get_name(resource.id);
        candidate c = make_candidate(resource, name, D3D_SIT_SAMPLER, shifts_.sampler);
        if (declarations_.is_comparison_sampler(name)) c.binding.desc.uFlags = D3D_SIF_COMPARISON_SAMPLER;
        candidates_.push_back(std::move(c));
    }
}

void spirv_reader::settle_bindings(reflected_shader& out) {
    std::vector<candidate> kept;
    for (candidate& c : candidates_) {
        auto same = std::find_if(kept.begin(), kept.end(), [&](const candidate& k) {
            return k.binding.name == c.binding.name && k.binding.desc.Type == c.binding.desc.Type;
        });
        if (same == kept.end()) kept.push_back(std::move(c));
        else if (!same->in_range && c.in_range) *same = std::move(c);
    }
    // Loose uniforms have no register of their own in the SPIR-V; they take
    // the lowest constant-buffer register their space leaves free.
    for (candidate& c : kept) {
        if (c.binding.desc.Type != D3D_SIT_CBUFFER || c.binding.name != "$Globals") continue;
        auto taken = [&](UINT point) {
            return std::any_of(kept.begin(), kept.end(), [&](const candidate& k) {
                return &k != &c && k.binding.desc.Type == D3D_SIT_CBUFFER &&
                       k.binding.desc.Space == c.binding.desc.Space && k.binding.desc.BindPoint == point;
            });
        };
        UINT free = 0;
        while (taken(free)) ++free;
        c.binding.desc.BindPoint = free;
    }
    // Constant buffers, shader resources, samplers, then unordered access,
    // each by space and register.
    auto rank = [](D3D_SHADER_INPUT_TYPE type) {
        switch (type) {
            case D3D_SIT_CBUFFER: return 0;
            case D3D_SIT_SAMPLER: return 2;
            case D3D_SIT_UAV_RWTYPED:
            case D3D_SIT_UAV_RWSTRUCTURED:
            case D3D_SIT_UAV_RWBYTEADDRESS:
            case D3D_SIT_UAV_APPEND_STRUCTURED:
            case D3D_SIT_UAV_CONSUME_STRUCTURED:
            case D3D_SIT_UAV_RWSTRUCTURED_WITH_COUNTER: return 3;
            default: return 1;
        }
    };
    std::stable_sort(kept.begin(), kept.end(), [&](const candidate& a, const candidate& b) {
        const auto& x = a.binding.desc;
        const auto& y = b.binding.desc;
        if (rank(x.Type) != rank(y.Type)) return rank(x.Type) < rank(y.Type);
        if (x.Space != y.Space) return x.Space < y.Space;
        return x.BindPoint < y.BindPoint;
    });
    // Constant buffers first in the buffer list, then tbuffers and the
    // element records of structured buffers.
    for (int pass = 0; pass < 2; ++pass) {
        for (candidate& c : kept) {
            if (!c.buffer || (c.buffer->desc.Type == D3D_CT_CBUFFER) != (pass == 0)) continue;
            out.buffers.push_back(*c.buffer);
        }
    }
    UINT id = 0;
    for (candidate& c : kept) {
        c.binding.desc.uID = id++;
        out.bindings.push_back(std::move(c.binding));
    }
}

D3D_NAME system_value(const std::string& upper_name) {
    static const std::map<std::string, D3D_NAME> names = {
        {"SV_POSITION", D3D_NAME_POSITION},
        {"SV_CLIPDISTANCE", D3D_NAME_CLIP_DISTANCE},
        {"SV_CULLDISTANCE", D3D_NAME_CULL_DISTANCE},
        {"SV_RENDERTARGETARRAYINDEX", D3D_NAME_RENDER_TARGET_ARRAY_INDEX},
        {"SV_VIEWPORTARRAYINDEX", D3D_NAME_VIEWPORT_ARRAY_INDEX},
        {"SV_VERTEXID", D3D_NAME_VERTEX_ID},
        {"SV_PRIMITIVEID", D3D_NAME_PRIMITIVE_ID},
        {"SV_INSTANCEID", D3D_NAME_INSTANCE_ID},
        {"SV_ISFRONTFACE", D3D_NAME_IS_FRONT_FACE},
        {"SV_SAMPLEINDEX", D3D_NAME_SAMPLE_INDEX},
        {"SV_TARGET", D3D_NAME_TARGET},
        {"SV_DEPTH", D3D_NAME_DEPTH},
        {"SV_COVERAGE", D3D_NAME_COVERAGE},
        {"SV_DEPTHGREATEREQUAL", D3D_NAME_DEPTH_GREATER_EQUAL},
        {"SV_DEPTHLESSEQUAL", D3D_NAME_DEPTH_LESS_EQUAL},
        {"SV_STENCILREF", D3D_NAME_STENCIL_REF},
    };
    auto found = names.find(upper_name);
    return found == names.end() ? D3D_NAME_UNDEFINED : found->second;
}

D3D_REGISTER_COMPONENT_TYPE component_type(const SPIRType& type) {
    switch (type.basetype) {
        case SPIRType::Int:
        case SPIRType::Short:
        case SPIRType::Int64: return D3D_REGISTER_COMPONENT_SINT32;
        case SPIRType::UInt:
        case SPIRType::UShort:
        case SPIRType::UInt64:
        case SPIRType::Boolean: return D3D_REGISTER_COMPONENT_UINT32;
        case SPIRType::Float:
        case SPIRType::Half:
        case SPIRType::Double: return D3D_REGISTER_COMPONENT_FLOAT32;
        default: return D3D_REGISTER_COMPONENT_UNKNOWN;
    }
}

std::vector<reflected_parameter> spirv_reader::signature(
    const spirv_cross::SmallVector<spirv_cross::Resource>& located,
    const spirv_cross::SmallVector<spirv_cross::BuiltInResource>& builtins, bool outputs) const {
    // Declaration order: glslang creates the interface variables in the
    // order of the entry point's parameters.
    std::map<std::uint32_t, std::uint32_t> variables;  // id -> type id
    for (const auto& resource : located) variables.emplace(resource.id, resource.type_id);
    for (const auto& builtin : builtins) variables.emplace(builtin.resource.id, builtin.resource.type_id);

    std::vector<reflected_parameter> out;
    UINT next_register = 0;
    for (const auto& [id, type_id] : variables) {
        const std::string& reported = compiler_.get_decoration_string(id, spv::DecorationUserSemantic);
        if (reported.empty()) continue;
        // The source's spelling, split into name and index ("TexCoord1").
        const std::string spelled = declarations_.semantic_spelling(reported);
        std::size_t digits = spelled.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(spelled[digits - 1]))) --digits;
        const std::string name = spelled.substr(0, digits);
        const UINT index = digits < spelled.size() ? static_cast<UINT>(std::stoul(spelled.substr(digits))) : 0u;
        const D3D_NAME value = system_value(upper(name));

        const SPIRType& type = compiler_.get_type(type_id);
        const SPIRType& element = element_type(type);
        const UINT rows = std::max<UINT>(element_count(type), 1u) * std::max<UINT>(element.columns, 1u);
        for (UINT row = 0; row < rows; ++row) {
            reflected_parameter p;
            p.semantic_name = name;
            p.desc.SemanticIndex = index + row;
            p.desc.SystemValueType = value;
            p.desc.ComponentType = component_type(element);
            p.desc.Mask = static_cast<BYTE>((1u << std::min<UINT>(element.vecsize, 4u)) - 1u);
            p.desc.ReadWriteMask = outputs ? BYTE{0} : p.desc.Mask;
            if (value == D3D_NAME_TARGET) {
                p.desc.Register = index + row;
            } else if (outputs && (value == D3D_NAME_DEPTH || value == D3D_NAME_COVERAGE ||
                                   value == D3D_NAME_DEPTH_GREATER_EQUAL || value == D3D_NAME_DEPTH_LESS_EQUAL ||
                                   value == D3D_NAME_STENCIL_REF)) {
                p.desc.Register = no_register;
            } else {
                p.desc.Register = next_register++;
            }
            out.push_back(std::move(p));
        }
    }
    return out;
}

D3D12_SHADER_VERSION_TYPE version_type(spv::ExecutionModel model) {
    switch (model) {
        case spv::ExecutionModelVertex: return D3D12_SHVER_VERTEX_SHADER;
        case spv::ExecutionModelTessellationControl: return D3D12_SHVER_HULL_SHADER;
        case spv::ExecutionModelTessellationEvaluation: return D3D12_SHVER_DOMAIN_SHADER;
        case spv::ExecutionModelGeometry: return D3D12_SHVER_GEOMETRY_SHADER;
        case spv::ExecutionModelFragment: return D3D12_SHVER_PIXEL_SHADER;
        default: return D3D12_SHVER_COMPUTE_SHADER;
    }
}

// The shader model of a profile such as "ps_6_1"; 6.0 when it has none.
std::pair<UINT, UINT> shader_model(const std::string& profile) {
    const std::size_t first = profile.find('_');
    const std::size_t second = first == std::string::npos ? first : profile.find('_', first + 1);
    if (second == std::string::npos || second + 1 >= profile.size() || second == first + 1) return {6u, 0u};
    const char major = profile[first + 1];
    const char minor = profile[second + 1];
    if (!std::isdigit(static_cast<unsigned char>(major)) || !std::isdigit(static_cast<unsigned char>(minor)))
        return {6u, 0u};
    return {static_cast<UINT>(major - '0'), static_cast<UINT>(minor - '0')};
}

reflected_shader spirv_reader::read() {
    reflected_shader out;
    const spirv_cross::ShaderResources resources = compiler_.get_shader_resources();
    add_constant_buffers(resources);
    add_storage_buffers(resources);
    add_images(resources.separate_images, D3D_SIT_TEXTURE, shifts_.shader_resource);
    add_images(resources.sampled_images, D3D_SIT_TEXTURE, shifts_.shader_resource);
    add_images(resources.storage_images, D3D_SIT_UAV_RWTYPED, shifts_.unordered_access);
    add_samplers(resources);
    for (const auto& resource : resources.acceleration_structures)
        candidates_.push_back(make_candidate(resource, compiler_.get_name(resource.id),
                                             D3D_SIT_RTACCELERATIONSTRUCTURE, shifts_.shader_resource));
    settle_bindings(out);

    const spv::ExecutionModel model = compiler_.get_execution_model();
    if (model == spv::ExecutionModelGLCompute) {
        // Compute inputs (thread ids) are no signature elements.
        for (UINT i = 0; i < 3; ++i)
            out.thread_group[i] = compiler_.get_execution_mode_argument(spv::ExecutionModeLocalSize, i);
    } else {
        out.inputs = signature(resources.stage_inputs, resources.builtin_inputs, false);
        out.outputs = signature(resources.stage_outputs, resources.builtin_outputs, true);
    }

    const auto [major, minor] = shader_model(declarations_.profile);
    out.desc.Version = (static_cast<UINT>(version_type(model)) << 16) | (major << 4) | minor;
    out.desc.ConstantBuffers = static_cast<UINT>(out.buffers.size());
    out.desc.BoundResources = static_cast<UINT>(out.bindings.size());
    out.desc.InputParameters = static_cast<UINT>(out.inputs.size());
    out.desc.OutputParameters = static_cast<UINT>(out.outputs.size());
    // Temporary register counts are left to the reflection object: SPIR-V
    // has none to count (see set_reported_temp_registers).
    return out;
}

}  // namespace

reflected_shader reflect_spirv(const std::vector<std::uint32_t>& words, const register_shifts& shifts,
                               const shader_declarations& declarations) {
    // The words may come from a file (a compiled-shader cache) rather than
    // from this compiler. The cross-compiler trusts its input (a damaged
    // id bound made it reserve 96 GB), so the validator sees the words
    // first; the relaxations are those of code not yet legalized, which is
    // what the HLSL front end hands out.
    spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_1);
    spvtools::ValidatorOptions options;
    options.SetBeforeHlslLegalization(true);
    options.SetRelaxLogicalPointer(true);
    if (!tools.IsValid() || !tools.Validate(words.data(), words.size(), options))
        throw std::runtime_error("the code part holds no valid SPIR-V");
    spirv_reader reader(words, shifts, declarations);
    return reader.read();
}

std::optional<code_part> read_code_part(const std::vector<shader_part>& parts, std::size_t index) {
    if (index >= parts.size() || parts[index].kind != hlsl::DFCC_DXIL) return std::nullopt;
    code_part code;
    const auto& bytes = parts[index].bytes;
    if (!bytes.empty() && bytes.size() % 4 == 0) {
        code.words.resize(bytes.size() / 4);
        std::memcpy(code.words.data(), bytes.data(), bytes.size());
    }
    for (const shader_part& part : parts) {
        if (part.kind == register_shift_part_kind()) {
            code.shifts = read_register_shift_part(part.bytes);
        } else if (part.kind == declarations_part_kind()) {
            code.declarations = read_declarations_part(part.bytes);
        }
    }
    return code;
}

}  // namespace platform::dxc
