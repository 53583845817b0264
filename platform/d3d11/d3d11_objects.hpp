#pragma once
// The stand-in's Direct3D 11 objects.
#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/d3d11/d3d11.hpp"
#include "platform/machine/machine.hpp"

namespace platform::d3d11 {

// ---- trace ---------------------------------------------------------------------------------------
bool tracing();
void trace_call(std::string text);

// One argument of a trace line.
inline std::string trace_text(const void* pointer) { return pointer_text(pointer); }
inline std::string trace_text(UINT value) { return std::to_string(value); }
inline std::string trace_text(INT value) { return std::to_string(value); }
inline std::string trace_text(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
inline std::string trace_text(const std::string& text) { return text; }
inline std::string trace_text(const char* text) { return text ? text : "null"; }

// An array argument, shown as "[a, b, c]" (null: "null").
template <class T>
struct trace_list {
    const T* items;
    UINT count;
};
template <class T>
trace_list<T> listed(const T* items, UINT count) {
    return {items, count};
}
template <class T>
std::string trace_text(const trace_list<T>& list) {
    if (!list.items) return "null";
    std::string text = "[";
    for (UINT i = 0; i < list.count; ++i) {
        if (i) text += ", ";
        if constexpr (std::is_pointer_v<T>) text += pointer_text(list.items[i]);
        else text += trace_text(list.items[i]);
    }
    return text + "]";
}

// Appends "<call>(<a>, <b>, ...)" while tracing.
template <class... Args>
void trace(const char* call, const Args&... args) {
    if (!tracing()) return;
    std::string text = call;
    text += "(";
    bool first = true;
    ((text += (first ? "" : ", ") + trace_text(args), first = false), ...);
    text += ")";
    trace_call(std::move(text));
}

// ---- references ----------------------------------------------------------------------------------
// An owned reference to a COM object, as the contexts and views keep them.
template <class T>
class holder {
public:
    holder() = default;
    holder(T* object) : object_(object) {  // NOLINT: implicit, so arrays of pointers assign naturally
        if (object_) object_->AddRef();
    }
    holder(const holder& other) : holder(other.object_) {}
    holder& operator=(const holder& other) {
        holder copy(other);
        std::swap(object_, copy.object_);
        return *this;
    }
    ~holder() {
        if (object_) object_->Release();
    }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

// Objects made by devices that are still alive.
void count_object(int change);

class standin_device;

// ---- device children -----------------------------------------------------------------------------
// Every object a device makes keeps the device alive. These are the
// device's internal references: when the last outside reference goes, the
// immediate context lets go of what it has bound, and the device ends with
// its last child.
template <class Interface>
class child : public com::ref_counted<Interface> {
public:
    explicit child(standin_device* device);
    void GetDevice(ID3D11Device** device) override;
    standin_device* device() const { return device_; }

protected:
    ~child() override;

private:
    standin_device* device_;
};

// ---- resources -----------------------------------------------------------------------------------
struct subresource_layout {
    std::size_t offset = 0;
    UINT width = 0;  // texels
    UINT height = 0;
    UINT depth = 0;
    UINT row_pitch = 0;  // bytes of one row of blocks
    UINT rows = 0;       // rows of blocks
    UINT depth_pitch = 0;
    std::size_t size = 0;
};

// What a resource is made of, before its bytes exist.
struct resource_shape {
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    D3D11_USAGE usage = D3D11_USAGE_DEFAULT;
    UINT bind_flags = 0;
    UINT cpu_access = 0;
    UINT misc_flags = 0;
    std::vector<subresource_layout> layouts;
    UINT mip_levels = 1;
};

// What every resource holds: its dimension, its subresources and its
// bytes, allocated on first use.
class resource_memory {
public:
    explicit resource_memory(resource_shape shape);
    virtual ~resource_memory() = default;

    D3D11_RESOURCE_DIMENSION dimension() const { return dimension_; }
    DXGI_FORMAT format() const { return format_; }
    D3D11_USAGE usage() const { return usage_; }
    UINT bind_flags() const { return bind_flags_; }
    UINT cpu_access() const { return cpu_access_; }
    UINT misc_flags() const { return misc_flags_; }
    UINT mip_levels() const { return mip_levels_; }
    const std::vector<subresource_layout>& layouts() const { return layouts_; }
    std::size_t byte_size() const { return total_; }
    std::byte* bytes();
    // Copies initial data in, one subresource after another.
    void initialise(const D3D11_SUBRESOURCE_DATA* data);

    // Map bookkeeping, per subresource.
    std::vector<bool> mapped;
    // A deferred context's write-discard map writes here first.
    std::vector<std::vector<std::byte>> staged;
    // Hidden counter of an append or counter view's buffer.
    UINT structure_count = 0;

private:
    D3D11_RESOURCE_DIMENSION dimension_;
    DXGI_FORMAT format_;
    D3D11_USAGE usage_;
    UINT bind_flags_;
    UINT cpu_access_;
    UINT misc_flags_;
    UINT mip_levels_;
    std::vector<subresource_layout> layouts_;
    std::size_t total_ = 0;
    std::mutex lock_;
    std::unique_ptr<std::byte[]> bytes_;
};

resource_memory* memory_of(ID3D11Resource* resource);

template <class Interface, class Desc>
class standin_resource final : public child<Interface>, public resource_memory {
public:
    standin_resource(standin_device* device, const Desc& desc, resource_shape shape);
    HRESULT QueryInterface(REFIID riid, void** object) override;
    void GetType(D3D11_RESOURCE_DIMENSION* dimension) override {
        if (dimension) *dimension = resource_memory::dimension();
    }
    void GetDesc(Desc* desc) override {
        if (desc) *desc = desc_;
    }

private:
    Desc desc_;
};

using standin_buffer = standin_resource<ID3D11Buffer, D3D11_BUFFER_DESC>;
using standin_texture_1d = standin_resource<ID3D11Texture1D, D3D11_TEXTURE1D_DESC>;
using standin_texture_2d = standin_resource<ID3D11Texture2D, D3D11_TEXTURE2D_DESC>;
using standin_texture_3d = standin_resource<ID3D11Texture3D, D3D11_TEXTURE3D_DESC>;

// The layouts of a description; empty when it cannot be laid out.
std::vector<subresource_layout> buffer_layout(UINT byte_width);
std::vector<subresource_layout> texture_layout(DXGI_FORMAT format, UINT width, UINT height, UINT depth,
                                               UINT& mip_levels, UINT array_size);

// ---- views ----------------------------------------------------------------------------------------
// What a view covers: a range of mips and array slices of a texture, or a
// byte range of a buffer.
struct view_range {
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    UINT first_mip = 0;
    UINT mip_count = 1;
    UINT first_slice = 0;
    UINT slice_count = 1;
    std::size_t first_byte = 0;
    std::size_t byte_count = 0;
    bool counter = false;  // an append or counter buffer view
};

class view_base {
public:
    view_base(ID3D11Resource* resource, view_range range) : resource_(resource), range_(range) {}
    virtual ~view_base() = default;
    ID3D11Resource* resource() const { return resource_.get(); }
    resource_memory* memory() const { return memory_of(resource_.get()); }
    const view_range& range() const { return range_; }

private:
    holder<ID3D11Resource> resource_;
    view_range range_;
};

view_base* view_of(ID3D11View* view);

template <class Interface, class Desc>
class standin_view final : public child<Interface>, public view_base {
public:
    standin_view(standin_device* device, ID3D11Resource* resource, const Desc& desc, view_range range)
        : child<Interface>(device), view_base(resource, range), desc_(desc) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    void GetResource(ID3D11Resource** resource) override {
        if (!resource) return;
        *resource = view_base::resource();
        if (*resource) (*resource)->AddRef();
    }
    void GetDesc(Desc* desc) override {
        if (desc) *desc = desc_;
    }

private:
    Desc desc_;
};

// ---- states, shaders, layouts, queries, command lists ------------------------------------------------------
template <class Interface, class Desc>
class standin_state final : public child<Interface> {
public:
    standin_state(standin_device* device, const Desc& desc) : child<Interface>(device), desc_(desc) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return com::query<Interface, ID3D11DeviceChild>(this, riid, object);
    }
    void GetDesc(Desc* desc) override {
        if (desc) *desc = desc_;
    }

private:
    Desc desc_;
};

// An input signature element the shader reads from vertex buffers.
struct vertex_input {
    std::string semantic;  // as written
    UINT index = 0;
};

enum class shader_stage { vertex, hull, domain, geometry, pixel, compute };

class shader_base {
public:
    shader_base(shader_stage stage, std::vector<vertex_input> inputs) : stage_(stage), inputs_(std::move(inputs)) {}
    virtual ~shader_base() = default;
    shader_stage stage() const { return stage_; }
    // Vertex shaders: the elements an input layout must provide.
    const std::vector<vertex_input>& vertex_inputs() const { return inputs_; }

private:
    shader_stage stage_;
    std::vector<vertex_input> inputs_;
};

template <class Interface>
class standin_shader final : public child<Interface>, public shader_base {
public:
    standin_shader(standin_device* device, shader_stage stage, std::vector<vertex_input> inputs)
        : child<Interface>(device), shader_base(stage, std::move(inputs)) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return com::query<Interface, ID3D11DeviceChild>(this, riid, object);
    }
};

class standin_input_layout final : public child<ID3D11InputLayout> {
public:
    standin_input_layout(standin_device* device, const D3D11_INPUT_ELEMENT_DESC* elements, UINT count);
    HRESULT QueryInterface(REFIID riid, void** object) override;
    std::size_t element_count() const { return elements_.size(); }

private:
    std::vector<D3D11_INPUT_ELEMENT_DESC> elements_;
    std::vector<std::string> names_;
};

class standin_class_linkage final : public child<ID3D11ClassLinkage> {
public:
    using child::child;
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return com::query<ID3D11ClassLinkage, ID3D11DeviceChild>(this, riid, object);
    }
};

class standin_query final : public child<ID3D11Query> {
public:
    standin_query(standin_device* device, const D3D11_QUERY_DESC& desc) : child(device), desc_(desc) {}
    HRESULT QueryInterface(REFIID riid, void** object) override;
    UINT GetDataSize() override;
    void GetDesc(D3D11_QUERY_DESC* desc) override {
        if (desc) *desc = desc_;
    }
    void begin();
    void end();
    // S_OK and the data, S_FALSE while held, an error before End.
    HRESULT data(void* out, UINT size);

private:
    D3D11_QUERY_DESC desc_;
    std::mutex lock_;
    bool ended_ = false;
    UINT64 timestamp_ = 0;
};

class standin_context;

// A deferred context's recording: each entry repeats one call on the
// context that executes the list.
using recorded_call = std::function<void(standin_context&)>;

class standin_command_list final : public child<ID3D11CommandList> {
public:
    standin_command_list(standin_device* device, std::vector<recorded_call> calls)
        : child(device), calls_(std::move(calls)) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
        return com::query<ID3D11CommandList, ID3D11DeviceChild>(this, riid, object);
    }
    UINT GetContextFlags() override { return 0; }
    const std::vector<recorded_call>& calls() const { return calls_; }

private:
    std::vector<recorded_call> calls_;
};

// Whether a test holds query data back.
bool query_data_is_held();

// ---- contexts --------------------------------------------------------------------------------------
constexpr UINT vertex_buffer_slots = 32;
constexpr UINT resource_slots = 128;
constexpr UINT sampler_slots = 16;
constexpr UINT constant_buffer_slots = 14;
constexpr UINT unordered_access_slots = 8;
constexpr UINT render_target_slots = 8;

struct stage_bindings {
    holder<ID3D11DeviceChild> shader;
    std::array<holder<ID3D11ShaderResourceView>, resource_slots> views;
    std::array<holder<ID3D11SamplerState>, sampler_slots> samplers;
    std::array<holder<ID3D11Buffer>, constant_buffer_slots> constant_buffers;
};

// Everything a context has bound, each object referenced.
struct context_bindings {
    std::array<stage_bindings, 6> stages;  // by shader_stage
    holder<ID3D11InputLayout> input_layout;
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    std::array<holder<ID3D11Buffer>, vertex_buffer_slots> vertex_buffers;
    std::array<UINT, vertex_buffer_slots> strides{};
    std::array<UINT, vertex_buffer_slots> offsets{};
    holder<ID3D11Buffer> index_buffer;
    DXGI_FORMAT index_format = DXGI_FORMAT_UNKNOWN;
    UINT index_offset = 0;
    std::array<holder<ID3D11Buffer>, 4> stream_targets;
    holder<ID3D11RasterizerState> rasterizer;
    std::vector<D3D11_VIEWPORT> viewports;
    std::vector<D3D11_RECT> scissors;
    holder<ID3D11DepthStencilState> depth_stencil;
    UINT stencil_ref = 0;
    holder<ID3D11BlendState> blend;
    std::array<FLOAT, 4> blend_factor{1, 1, 1, 1};
    UINT sample_mask = 0xffffffff;
    std::array<holder<ID3D11RenderTargetView>, render_target_slots> render_targets;
    holder<ID3D11DepthStencilView> depth_view;
    std::array<holder<ID3D11UnorderedAccessView>, unordered_access_slots> output_uavs;
    std::array<holder<ID3D11UnorderedAccessView>, unordered_access_slots> compute_uavs;
};

class standin_context final : public ID3D11DeviceContext1 {
public:
    // The immediate context shares its device's reference count; a deferred
    // one holds a reference to the device.
    standin_context(standin_device* device, bool deferred);
    ~standin_context() override;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    void GetDevice(ID3D11Device** device) override;

    void VSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void PSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT count) override;
    void PSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT count) override;
    void DrawIndexed(UINT index_count, UINT start_index, INT base_vertex) override;
    void Draw(UINT vertex_count, UINT start_vertex) override;
    HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
                D3D11_MAPPED_SUBRESOURCE* mapped) override;
    void Unmap(ID3D11Resource* resource, UINT subresource) override;
    void PSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void IASetInputLayout(ID3D11InputLayout* layout) override;
    void IASetVertexBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers, const UINT* strides,
                            const UINT* offsets) override;
    void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) override;
    void DrawIndexedInstanced(UINT index_count, UINT instance_count, UINT start_index, INT base_vertex,
                              UINT start_instance) override;
    void DrawInstanced(UINT vertex_count, UINT instance_count, UINT start_vertex, UINT start_instance) override;
    void GSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const* instances, UINT count) override;
    void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) override;
    void VSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void VSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void Begin(ID3D11Asynchronous* async) override;
    void End(ID3D11Asynchronous* async) override;
    HRESULT GetData(ID3D11Asynchronous* async, void* data, UINT size, UINT flags) override;
    void GSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void GSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void OMSetRenderTargets(UINT count, ID3D11RenderTargetView* const* views,
                            ID3D11DepthStencilView* depth_stencil) override;
    void OMSetRenderTargetsAndUnorderedAccessViews(UINT count, ID3D11RenderTargetView* const* views,
                                                   ID3D11DepthStencilView* depth_stencil, UINT uav_start,
                                                   UINT uav_count, ID3D11UnorderedAccessView* const* unordered_views,
                                                   const UINT* initial_counts) override;
    void OMSetBlendState(ID3D11BlendState* state, const FLOAT factor[4], UINT sample_mask) override;
    void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencil_ref) override;
    void SOSetTargets(UINT count, ID3D11Buffer* const* targets, const UINT* offsets) override;
    void DrawAuto() override;
    void DrawIndexedInstancedIndirect(ID3D11Buffer* arguments, UINT offset) override;
    void DrawInstancedIndirect(ID3D11Buffer* arguments, UINT offset) override;
    void Dispatch(UINT x, UINT y, UINT z) override;
    void DispatchIndirect(ID3D11Buffer* arguments, UINT offset) override;
    void RSSetState(ID3D11RasterizerState* state) override;
    void RSSetViewports(UINT count, const D3D11_VIEWPORT* viewports) override;
    void RSSetScissorRects(UINT count, const D3D11_RECT* rects) override;
    void CopySubresourceRegion(ID3D11Resource* destination, UINT destination_subresource, UINT x, UINT y, UINT z,
                               ID3D11Resource* source, UINT source_subresource, const D3D11_BOX* box) override;
    void CopyResource(ID3D11Resource* destination, ID3D11Resource* source) override;
    void UpdateSubresource(ID3D11Resource* destination, UINT subresource, const D3D11_BOX* box, const void* data,
                           UINT row_pitch, UINT depth_pitch) override;
    void CopyStructureCount(ID3D11Buffer* destination, UINT offset, ID3D11UnorderedAccessView* view) override;
    void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) override;
    void ClearUnorderedAccessViewUint(ID3D11UnorderedAccessView* view, const UINT values[4]) override;
    void ClearUnorderedAccessViewFloat(ID3D11UnorderedAccessView* view, const FLOAT values[4]) override;
    void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags, FLOAT depth, UINT8 stencil) override;
    void GenerateMips(ID3D11ShaderResourceView* view) override;
    void ResolveSubresource(ID3D11Resource* destination, UINT destination_subresource, ID3D11Resource* source,
                            UINT source_subresource, DXGI_FORMAT format) override;
    void ExecuteCommandList(ID3D11CommandList* list, BOOL restore_context_state) override;
    void HSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void HSSetShader(ID3D11HullShader* shader, ID3D11ClassInstance* const* instances, UINT count) override;
    void HSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void HSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void DSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void DSSetShader(ID3D11DomainShader* shader, ID3D11ClassInstance* const* instances, UINT count) override;
    void DSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void DSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void CSSetShaderResources(UINT start, UINT count, ID3D11ShaderResourceView* const* views) override;
    void CSSetUnorderedAccessViews(UINT start, UINT count, ID3D11UnorderedAccessView* const* views,
                                   const UINT* initial_counts) override;
    void CSSetShader(ID3D11ComputeShader* shader, ID3D11ClassInstance* const* instances, UINT count) override;
    void CSSetSamplers(UINT start, UINT count, ID3D11SamplerState* const* samplers) override;
    void CSSetConstantBuffers(UINT start, UINT count, ID3D11Buffer* const* buffers) override;
    void ClearState() override;
    void Flush() override;
    D3D11_DEVICE_CONTEXT_TYPE GetType() override;
    UINT GetContextFlags() override { return 0; }
    HRESULT FinishCommandList(BOOL restore_deferred_context_state, ID3D11CommandList** list) override;
    void DiscardResource(ID3D11Resource* resource) override;
    void DiscardView(ID3D11View* view) override;
    void ClearView(ID3D11View* view, const FLOAT color[4], const D3D11_RECT* rects, UINT count) override;

    context_bindings& bindings() { return bindings_; }

private:
    // Runs a call now (immediate) or records it for the command list
    // (deferred).
    void submit(recorded_call call);
    template <class Binding, class Interface>
    void bind_range(const char* call, std::size_t stage, Binding member, UINT start, UINT count,
                    Interface* const* items, UINT capacity);
    template <class Interface>
    void bind_shader(const char* call, shader_stage stage, Interface* shader, UINT instance_count);
    // Counts a draw, as valid when the state it needs is bound.
    void draw(bool indexed);
    void clear_view(ID3D11View* view, const std::array<std::uint32_t, 4>& words, bool as_float,
                    const FLOAT* color);

    standin_device* device_;
    bool deferred_;
    std::atomic<ULONG> references_{1};
    context_bindings bindings_;
    std::vector<recorded_call> recording_;
    // A deferred context's picture of each subresource it has discarded
    // since the command list began: a no-overwrite map of it is allowed
    // and starts from these bytes.
    struct recorded_image {
        holder<ID3D11Resource> resource;
        std::vector<std::byte> bytes;
    };
    std::map<std::pair<ID3D11Resource*, UINT>, recorded_image> recorded_images_;
};

// ---- the device ---------------------------------------------------------------------------------------
// A swap chain's view of a device (presenting_queue.cpp): its back
// buffers are the device's 2D textures.
HRESULT query_presenting_queue(ID3D11Device* device, void** object);

class standin_device final : public ID3D11Device1 {
public:
    standin_device(const adapter_description& adapter, D3D_FEATURE_LEVEL level, UINT flags, int runtime_minor);

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override;

    HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                         ID3D11Buffer** buffer) override;
    HRESULT CreateTexture1D(const D3D11_TEXTURE1D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                            ID3D11Texture1D** texture) override;
    HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                            ID3D11Texture2D** texture) override;
    HRESULT CreateTexture3D(const D3D11_TEXTURE3D_DESC* desc, const D3D11_SUBRESOURCE_DATA* data,
                            ID3D11Texture3D** texture) override;
    HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                     ID3D11ShaderResourceView** view) override;
    HRESULT CreateUnorderedAccessView(ID3D11Resource* resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                      ID3D11UnorderedAccessView** view) override;
    HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                   ID3D11RenderTargetView** view) override;
    HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                   ID3D11DepthStencilView** view) override;
    HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT count, const void* bytecode,
                              SIZE_T bytecode_size, ID3D11InputLayout** layout) override;
    HRESULT CreateVertexShader(const void* bytecode, SIZE_T size, ID3D11ClassLinkage* linkage,
                               ID3D11VertexShader** shader) override;
    HRESULT CreateGeometryShader(const void* bytecode, SIZE_T size, ID3D11ClassLinkage* linkage,
                                 ID3D11GeometryShader** shader) override;
    HRESULT CreateGeometryShaderWithStreamOutput(const void* bytecode, SIZE_T size,
                                                 const D3D11_SO_DECLARATION_ENTRY* declaration, UINT entry_count,
                                                 const UINT* strides, UINT stride_count, UINT rasterized_stream,
                                                 ID3D11ClassLinkage* linkage, ID3D11GeometryShader** shader) override;
    HRESULT CreatePixelShader(const void* bytecode, SIZE_T size, ID3D11ClassLinkage* linkage,
                              ID3D11PixelShader** shader) override;
    HRESULT CreateHullShader(const void* bytecode, SIZE_T size, ID3D11ClassLinkage* linkage,
                             ID3D11HullShader** shader) override;
    HRESULT CreateDomainShader(const void* bytecode, SIZE_T size, ID3D11ClassLinkage* linkage,
                               ID3D11DomainShader** shader) override;
    HRESULT CreateComputeShader(const void* bytecode, SIZE_T size, ID3D11ClassLinkage* linkage,
                                ID3D11ComputeShader** shader) override;
    HRESULT CreateClassLinkage(ID3D11ClassLinkage** linkage) override;
    HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) override;
    HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc, ID3D11DepthStencilState** state) override;
    HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) override;
    HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) override;
    HRESULT CreateQuery(const D3D11_QUERY_DESC* desc, ID3D11Query** query) override;
    HRESULT CreateDeferredContext(UINT flags, ID3D11DeviceContext** context) override;
    HRESULT CheckFormatSupport(DXGI_FORMAT format, UINT* support) override;
    HRESULT CheckMultisampleQualityLevels(DXGI_FORMAT format, UINT sample_count, UINT* levels) override;
    HRESULT CheckFeatureSupport(D3D11_FEATURE feature, void* data, UINT size) override;
    D3D_FEATURE_LEVEL GetFeatureLevel() override { return level_; }
    UINT GetCreationFlags() override { return flags_; }
    HRESULT GetDeviceRemovedReason() override { return removed_.load(); }
    void GetImmediateContext(ID3D11DeviceContext** context) override;
    void GetImmediateContext1(ID3D11DeviceContext1** context) override;
    HRESULT CreateDeferredContext1(UINT flags, ID3D11DeviceContext1** context) override;

    // Internal references, taken by the device's children.
    void hold() { ++children_; }
    void drop();

    bool has_11_1() const { return runtime_minor_ >= 1; }
    // The injected fault of a call (a removal fault removes the device), or
    // DXGI_ERROR_DEVICE_REMOVED once removed; S_OK otherwise.
    HRESULT fault(const char* call);
    void remove(HRESULT reason);
    bool removed() const { return removed_.load() != S_OK; }
    UINT format_support(DXGI_FORMAT format) const;

    struct counters {
        std::atomic<std::uint64_t> draws{0}, dispatches{0}, invalid_draws{0}, invalid_dispatches{0},
            finished_lists{0}, executed_lists{0}, discards{0}, clears{0};
    };
    counters& statistics() { return counters_; }

protected:
    ~standin_device() override;

private:
    template <class Interface>
    HRESULT create_shader(const char* call, shader_stage stage, const void* bytecode, SIZE_T size,
                          Interface** shader);
    template <class Interface, class Desc>
    HRESULT create_state(const char* call, const Desc* desc, Interface** state);

    std::atomic<ULONG> references_{1};
    std::atomic<ULONG> children_{0};
    adapter_description adapter_;
    D3D_FEATURE_LEVEL level_;
    UINT flags_;
    int runtime_minor_;
    std::atomic<HRESULT> removed_{S_OK};
    counters counters_;
    standin_context* immediate_;
};

standin_device* device_of(ID3D11Device* device);

// The stage a compiler profile names ("vs_5_0", "ps_4_0_level_9_3").
bool stage_of_profile(const std::string& profile, shader_stage& stage);

// ---- child methods ---------------------------------------------------------------------------------
template <class Interface>
child<Interface>::child(standin_device* device) : device_(device) {
    device_->hold();
    count_object(+1);
}

template <class Interface>
child<Interface>::~child() {
    count_object(-1);
    device_->drop();
}

template <class Interface>
void child<Interface>::GetDevice(ID3D11Device** device) {
    if (!device) return;
    device_->AddRef();
    *device = device_;
}

}  // namespace platform::d3d11
