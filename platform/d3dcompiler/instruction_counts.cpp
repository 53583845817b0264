// Instruction counts derived from SPIR-V, in the classes the Direct3D 11
// shader description reports.
#include <mutex>

#include "platform/d3dcompiler/d3dcompiler.hpp"

namespace platform::d3dcompiler {
namespace {

std::mutex counts_lock;
std::optional<instruction_counts> reported_counts;

// SPIR-V opcodes (core specification numbers).
enum : std::uint32_t {
    op_ext_inst = 12,
    op_function = 54,
    op_function_end = 56,
    op_access_chain = 65,
    op_sample_implicit = 87,
    op_sample_explicit = 88,
    op_sample_dref_implicit = 89,
    op_sample_dref_explicit = 90,
    op_sample_proj_implicit = 91,
    op_sample_proj_explicit = 92,
    op_sample_proj_dref_implicit = 93,
    op_sample_proj_dref_explicit = 94,
    op_fetch = 95,
    op_gather = 96,
    op_dref_gather = 97,
    op_image_read = 98,
    op_image_write = 99,
    op_convert_f_to_u = 109,
    op_convert_u_to_f = 112,
    op_s_negate = 126,
    op_f_negate = 127,
    op_i_add = 128,
    op_f_add = 129,
    op_i_sub = 130,
    op_f_sub = 131,
    op_i_mul = 132,
    op_f_mul = 133,
    op_u_div = 134,
    op_s_div = 135,
    op_f_div = 136,
    op_u_mod = 137,
    op_s_rem = 138,
    op_s_mod = 139,
    op_f_rem = 140,
    op_f_mod = 141,
    op_vector_times_scalar = 142,
    op_dot = 148,
    op_i_equal = 170,
    op_i_not_equal = 171,
    op_u_greater = 172,
    op_s_greater = 173,
    op_u_greater_equal = 174,
    op_s_greater_equal = 175,
    op_u_less = 176,
    op_s_less = 177,
    op_u_less_equal = 178,
    op_s_less_equal = 179,
    op_f_ord_equal = 180,
    op_f_unord_greater_equal = 191,
    op_shift_right_logical = 194,
    op_not = 200,
    op_emit_vertex = 218,
    op_end_primitive = 219,
    op_emit_stream_vertex = 220,
    op_end_stream_primitive = 221,
    op_control_barrier = 224,
    op_memory_barrier = 225,
    op_atomic_first = 227,
    op_atomic_last = 242,
    op_loop_merge = 246,
    op_branch_conditional = 250,
    op_switch = 251,
    op_kill = 252,
};

constexpr std::uint32_t image_operand_bias = 0x1;
constexpr std::uint32_t image_operand_grad = 0x4;

// The image-operands mask of a sampling instruction (0 when it has none):
// it follows result type, result, image and coordinate, and for depth
// comparisons the reference value.
std::uint32_t image_operands(const std::uint32_t* instruction, std::uint32_t length, bool dref) {
    const std::uint32_t at = dref ? 6 : 5;
    return length > at ? instruction[at] : 0;
}

}  // namespace

void set_reported_instruction_counts(std::optional<instruction_counts> counts) {
    std::lock_guard guard(counts_lock);
    reported_counts = counts;
}

std::optional<instruction_counts> reported_instruction_counts() {
    std::lock_guard guard(counts_lock);
    return reported_counts;
}

instruction_counts count_instructions(const std::vector<std::uint32_t>& words) {
    instruction_counts c;
    bool in_function = false;
    for (std::size_t i = 5; i < words.size();) {
        const std::uint32_t length = words[i] >> 16;
        const std::uint32_t op = words[i] & 0xFFFF;
        if (length == 0 || i + length > words.size()) break;
        const std::uint32_t* instruction = &words[i];
        i += length;
        if (op == op_function) in_function = true;
        if (op == op_function_end) in_function = false;
        if (!in_function) continue;
        switch (op) {
            case op_sample_implicit:
            case op_sample_proj_implicit:
                if (image_operands(instruction, length, false) & image_operand_bias) ++c.texture_bias;
                else ++c.texture_normal;
                break;
            case op_sample_explicit:
            case op_sample_proj_explicit:
                if (image_operands(instruction, length, false) & image_operand_grad) ++c.texture_gradient;
                else ++c.texture_normal;
                break;
            case op_sample_dref_implicit:
            case op_sample_dref_explicit:
            case op_sample_proj_dref_implicit:
            case op_sample_proj_dref_explicit:
            case op_dref_gather: ++c.texture_comp; break;
            case op_fetch:
            case op_gather:
            case op_image_read: ++c.texture_load; break;
            case op_image_write: ++c.texture_store_instructions; break;
            case op_ext_inst:
            case op_f_negate:
            case op_f_add:
            case op_f_sub:
            case op_f_mul:
            case op_f_div:
            case op_f_rem:
            case op_f_mod:
            case op_dot: ++c.float_instructions; break;
            case op_s_negate:
            case op_i_add:
            case op_i_sub:
            case op_i_mul:
            case op_s_div:
            case op_s_rem:
            case op_s_mod:
            case op_i_equal:
            case op_i_not_equal:
            case op_s_greater:
            case op_s_greater_equal:
            case op_s_less:
            case op_s_less_equal: ++c.int_instructions; break;
            case op_u_div:
            case op_u_mod:
            case op_u_greater:
            case op_u_greater_equal:
            case op_u_less:
            case op_u_less_equal: ++c.uint_instructions; break;
            case op_loop_merge: ++c.static_flow_control; break;
            case op_branch_conditional:
            case op_switch:
            case op_kill: ++c.dynamic_flow_control; break;
            case op_access_chain: break;  // addressing, no instruction of its own
            case op_emit_vertex:
            case op_emit_stream_vertex: ++c.emit_instructions; break;
            case op_end_primitive:
            case op_end_stream_primitive: ++c.cut_instructions; break;
            case op_control_barrier:
            case op_memory_barrier: ++c.barrier_instructions; break;
            default:
                if (op >= op_atomic_first && op <= op_atomic_last) ++c.interlocked_instructions;
                else if ((op >= op_vector_times_scalar && op < op_dot) ||
                         (op >= op_f_ord_equal && op <= op_f_unord_greater_equal) ||
                         (op >= op_convert_f_to_u && op <= op_convert_u_to_f))
                    ++c.float_instructions;
                else if (op >= op_shift_right_logical && op <= op_not)
                    ++c.int_instructions;
                break;
        }
    }
    return c;
}

}  // namespace platform::d3dcompiler
