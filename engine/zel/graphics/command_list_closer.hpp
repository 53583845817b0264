#pragma once
// Closes a command list when the scope that records it ends, also when an
// exception leaves the scope.
namespace zel::graphics {

class command_list;

class command_list_closer {
public:
    explicit command_list_closer(command_list& list) : list_(&list) {}
    // A close that fails is logged, never thrown: the destructor may run
    // while another exception unwinds, and a throw then ends the process.
    ~command_list_closer();
    command_list_closer(const command_list_closer&) = delete;
    command_list_closer& operator=(const command_list_closer&) = delete;

private:
    command_list* list_;
};

}  // namespace zel::graphics
