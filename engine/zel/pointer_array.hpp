#pragma once
// A growable array of pointers: the overflow list of the observer lists.
#include <cstddef>
#include <cstring>

namespace zel {

class pointer_array {
public:
    pointer_array() = default;
    ~pointer_array() { delete[] begin_; }
    pointer_array(const pointer_array&) = delete;
    pointer_array& operator=(const pointer_array&) = delete;

    // When full, allocates room for twice the old capacity plus three and
    // uses twice the old capacity plus two of it.
    void push_back(void* p) {
        if (end_ == capacity_end_) {
            const std::size_t old_capacity = static_cast<std::size_t>(capacity_end_ - begin_);
            const std::size_t used = size();
            void** grown = new void*[2 * old_capacity + 3]();
            if (used) std::memcpy(grown, begin_, used * sizeof(void*));
            delete[] begin_;
            begin_ = grown;
            end_ = grown + used;
            capacity_end_ = grown + 2 * old_capacity + 2;
        }
        *end_++ = p;
    }

    void pop_back() { --end_; }
    void clear() { end_ = begin_; }
    void release_storage() {
        delete[] begin_;
        begin_ = end_ = capacity_end_ = nullptr;
    }

    void** begin() const { return begin_; }
    void** end() const { return end_; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
    std::size_t capacity() const { return static_cast<std::size_t>(capacity_end_ - begin_); }
    bool empty() const { return begin_ == end_; }
    void*& back() { return end_[-1]; }

private:
    void** begin_ = nullptr;
    void** end_ = nullptr;
    void** capacity_end_ = nullptr;
};

}  // namespace zel
