#include "engine_d3d11/content/workload_result_record.hpp"

namespace content {

// Hosts read this document byte for byte, blanks around two of the equals
// signs included.
const char* const default_result_document =
    "<WorkloadResult>\n"
    "  <Units>\n"
    "    <Unit id=\"1\" base = \"10\" exp=\"0\">FPS</Unit>\n"
    "  </Units>\n"
    "  <Name id = \"0\">not implemented</Name>\n"
    "  <ResultValue unit=\"FPS\" base=\"10\" exp=\"0\">0</ResultValue>\n"
    "</WorkloadResult>";

}  // namespace content
