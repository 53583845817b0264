#pragma once
// Told about every resource table created from a description it registered
// with, so an object that owns slots in the table can rewrite them later.
namespace zel::graphics {

class resource_table;

class resource_table_receiver {
public:
    virtual ~resource_table_receiver() = default;
    virtual void receive(const resource_table& table) = 0;
};

}  // namespace zel::graphics
