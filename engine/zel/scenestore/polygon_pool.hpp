#pragma once
// The elements of a scene-store mesh and the paged pools its polygons and
// corners come from. Meshes hold millions of polygons, so polygons come from
// pages of 256 slots and corners from pages of 768 instead of one allocation
// each; a released corner slot is reused by the next allocation.
//
// A point lists the corners that use it; a corner knows its point and its
// polygon; a polygon lists its corners in winding order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace zel::scenestore {

class material;
class corner;
class polygon;

namespace detail {
class polygon_corner_pool;
}

class point {
public:
    point() = default;
    // Takes each of its corners, last to first, out of the corner's polygon
    // and frees it.
    ~point();
    point(const point&) = delete;
    point& operator=(const point&) = delete;

    // In the order the corners were made.
    std::vector<corner*> corners;
};

class corner {
public:
    scenestore::point* point = nullptr;
    scenestore::polygon* polygon = nullptr;
};

class polygon {
public:
    // Empty for none.
    std::shared_ptr<scenestore::material> material;
    // In winding order as stored.
    std::vector<corner*> corners;
    // Where its corners come from.
    detail::polygon_corner_pool* corner_pool = nullptr;
};

namespace detail {

// Pages of N slots, each an in-use flag and a record. Allocation takes the
// first free slot of the first page with room, in page creation order, and
// appends a page when every page is full.
template <class T, std::size_t N>
class slot_pages {
public:
    static constexpr std::size_t page_size = N;

    struct slot {
        bool used = false;
        T record{};
    };
    struct page {
        std::array<slot, N> slots{};
        std::size_t used_count = 0;
        // No free slot lies before it.
        std::size_t free_hint = 0;
    };

    T* allocate();
    // Frees the record's slot (the record is reset); a record of no page
    // here is left alone.
    void release(T* record);
    // Frees every slot and keeps the pages.
    void release_all();
    // Frees every page.
    void clear();
    void reserve_pages(std::size_t count) { pages_.reserve(count); }
    std::size_t page_count() const { return pages_.size(); }
    const std::vector<std::shared_ptr<page>>& pages() const { return pages_; }

private:
    std::vector<std::shared_ptr<page>> pages_;
    // Page index by the address of its first slot, to find a record's page.
    std::map<const slot*, std::size_t> by_address_;
    // No page before it has room, so allocation need not scan them.
    std::size_t room_hint_ = 0;
};

class polygon_corner_pool {
public:
    static constexpr std::size_t page_size = 768;

    polygon_corner_pool() = default;
    polygon_corner_pool(const polygon_corner_pool&) = delete;
    polygon_corner_pool& operator=(const polygon_corner_pool&) = delete;

    // A corner of `owner` for `used`, appended to the point's corner list
    // (not to the polygon's: the caller places it in the winding).
    corner* allocate_corner(polygon& owner, point& used);
    // Takes the corner out of its point's list and frees its slot.
    void release_corner(corner* released);
    // Frees every corner at once, emptying the corner lists of their points;
    // the pages stay for reuse.
    void release_all();
    void reserve_pages(std::size_t count) { pages_.reserve_pages(count); }
    std::size_t page_count() const { return pages_.page_count(); }

private:
    slot_pages<corner, page_size> pages_;
};

class polygon_pool {
public:
    static constexpr std::size_t page_size = 256;

    polygon_pool() = default;
    ~polygon_pool() { clear(); }
    polygon_pool(const polygon_pool&) = delete;
    polygon_pool& operator=(const polygon_pool&) = delete;

    // A polygon with no material and no corners whose corner pool is this
    // pool's.
    polygon* allocate_polygon();
    // Releases every polygon with its corners and material reference, then
    // the polygon pages; corner pages stay until the pool is destroyed.
    void clear();
    // Room for `polygons` polygons and `corners` corners without growing the
    // page lists.
    void reserve(std::uint64_t polygons, std::uint64_t corners);

    polygon_corner_pool& corners() { return corners_; }
    std::size_t page_count() const { return pages_.page_count(); }

private:
    slot_pages<polygon, page_size> pages_;
    polygon_corner_pool corners_;
};

}  // namespace detail
}  // namespace zel::scenestore
