#include "platform/dxc/hlsl_compilation.hpp"

#include <cstring>
#include <mutex>
#include <optional>

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv-tools/libspirv.hpp>

#include "platform/dxc/dxc.hpp"
#include "platform/dxc/library_fallback.hpp"
#include "platform/dxc/shader_container.hpp"
#include "platform/dxc/shader_declarations.hpp"

namespace platform::dxc {
namespace {

std::optional<EShLanguage> stage_of_profile(const std::string& profile) {
    const auto underscore = profile.find('_');
    if (underscore == std::string::npos) return std::nullopt;
    const std::string prefix = profile.substr(0, underscore);
    if (prefix == "vs") return EShLangVertex;
    if (prefix == "hs") return EShLangTessControl;
    if (prefix == "ds") return EShLangTessEvaluation;
    if (prefix == "gs") return EShLangGeometry;
    if (prefix == "ps") return EShLangFragment;
    if (prefix == "cs") return EShLangCompute;
    return std::nullopt;
}

void initialise_once() {
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

std::string defines_preamble(const hlsl_compilation& request) {
    std::string preamble;
    if (request.row_major_matrices) preamble += "#pragma pack_matrix(row_major)\n";
    for (const auto& [name, value] : request.defines) preamble += "#define " + name + " " + value + "\n";
    return preamble;
}

std::vector<std::uint8_t> words_to_bytes(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> bytes(words.size() * 4);
    if (!words.empty()) std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

}  // namespace

std::uint32_t register_shift_part_kind() { return make_dxc_fourcc('R', 'S', 'H', 'F'); }

register_shifts read_register_shift_part(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t words[4];
    if (bytes.size() != sizeof words) return {};
    std::memcpy(words, bytes.data(), sizeof words);
    return {words[0], words[1], words[2], words[3]};
}

hlsl_compilation_outcome compile_hlsl(const hlsl_compilation& request) {
    // glslang has no front end for ray-tracing libraries: they are checked by
    // their entry declarations instead.
    if (is_library_profile(request.profile)) return compile_library_by_declarations(request);
    // Nor for mesh and amplification shaders.
    if (is_declared_stage_profile(request.profile)) return compile_stage_by_declarations(request);
    hlsl_compilation_outcome outcome;
    const auto stage = stage_of_profile(request.profile);
    if (!stage) {
        outcome.messages = request.source_name + ": error: unsupported target profile '" + request.profile + "'\n";
        return outcome;
    }
    initialise_once();

    glslang::TShader shader(*stage);
    const char* texts[] = {request.source.c_str()};
    const int lengths[] = {static_cast<int>(request.source.size())};
    const char* names[] = {request.source_name.c_str()};
    shader.setStringsWithLengthsAndNames(texts, lengths, names, 1);
    const std::string preamble = defines_preamble(request);
    shader.setPreamble(preamble.c_str());
    shader.setEntryPoint(request.entry_point.c_str());
    shader.setSourceEntryPoint(request.entry_point.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, *stage, glslang::EShClientVulkan, 100);
    // Wave intrinsics need at least Vulkan 1.1.
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_1);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_3);
    shader.setHlslIoMapping(true);
    shader.setAutoMapLocations(true);
    // Keeps each interface variable's semantic and each buffer's counter
    // link in the SPIR-V, where reflection reads them.
    shader.setEnvTargetHlslFunctionality1();
    const register_shifts shifts;
    shader.setShiftBinding(glslang::EResUbo, shifts.constant_buffer);
    shader.setShiftBinding(glslang::EResTexture, shifts.shader_resource);
    shader.setShiftBinding(glslang::EResSampler, shifts.sampler);
    shader.setShiftBinding(glslang::EResUav, shifts.unordered_access);

    const auto messages = static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules | EShMsgReadHlsl |
                                                   EShMsgHlslOffsets | EShMsgHlslLegalization);
    const bool parsed = shader.parse(GetDefaultResources(), 100, false, messages);
    outcome.messages = shader.getInfoLog();
    if (!parsed) return outcome;

    glslang::TProgram program;
    program.addShader(&shader);
    const bool linked = program.link(messages) && program.mapIO();
    outcome.messages += program.getInfoLog();
    if (!linked) return outcome;
    if (request.warnings_are_errors && !outcome.messages.empty()) {
        outcome.messages += request.source_name + ": error: warnings treated as errors (-WX)\n";
        return outcome;
    }

    std::vector<std::uint32_t> spirv;
    spv::SpvBuildLogger logger;
    glslang::SpvOptions options;
    options.generateDebugInfo = request.debug_info;
    options.disableOptimizer = false;  // HLSL needs the legalisation passes
    options.optimizeSize = false;
    glslang::GlslangToSpv(*program.getIntermediate(*stage), spirv, &logger, &options);
    outcome.messages += logger.getAllMessages();

    std::vector<std::uint8_t> shift_words = words_to_bytes(
        {shifts.constant_buffer, shifts.shader_resource, shifts.sampler, shifts.unordered_access});
    outcome.container = write_shader_container(
        {{hlsl::DFCC_DXIL, words_to_bytes(spirv)},
         {register_shift_part_kind(), std::move(shift_words)},
         {declarations_part_kind(),
          write_declarations_part(scan_shader_declarations(request.source, request.profile))}});
    outcome.succeeded = true;
    return outcome;
}

std::string disassemble_container(const void* data, std::size_t size) {
    const auto parts = read_shader_container(data, size);
    if (!parts) return {};
    for (const shader_part& part : *parts) {
        if (part.kind != hlsl::DFCC_DXIL || part.bytes.size() % 4 != 0) continue;
        std::vector<std::uint32_t> words(part.bytes.size() / 4);
        if (!words.empty()) std::memcpy(words.data(), part.bytes.data(), part.bytes.size());
        spvtools::SpirvTools tools(SPV_ENV_VULKAN_1_1);
        std::string text;
        if (tools.Disassemble(words, &text, SPV_BINARY_TO_TEXT_OPTION_INDENT | SPV_BINARY_TO_TEXT_OPTION_FRIENDLY_NAMES))
            return text;
        return {};
    }
    return {};
}

}  // namespace platform::dxc
