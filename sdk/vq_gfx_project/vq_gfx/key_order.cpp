#include "sdk/vq_gfx_project/vq_gfx/key_order.hpp"

#include <tuple>

namespace vq_gfx {

bool key_less(const attachment_output& a, const attachment_output& b) {
    auto fields = [](const attachment_output& x) {
        return std::tie(x.format, x.load_operation, x.reserved_a, x.initial_state, x.pass_state, x.final_state,
                        x.reserved_b);
    };
    return fields(a) < fields(b);
}

bool key_less(const pipeline_outputs& a, const pipeline_outputs& b) {
    if (a.color_attachments.size() != b.color_attachments.size())
        return a.color_attachments.size() < b.color_attachments.size();
    for (std::size_t i = 0; i < a.color_attachments.size(); ++i) {
        if (key_less(a.color_attachments[i], b.color_attachments[i])) return true;
        if (key_less(b.color_attachments[i], a.color_attachments[i])) return false;
    }
    if (key_less(a.depth_attachment, b.depth_attachment)) return true;
    if (key_less(b.depth_attachment, a.depth_attachment)) return false;
    return a.no_bind < b.no_bind;
}

}  // namespace vq_gfx
