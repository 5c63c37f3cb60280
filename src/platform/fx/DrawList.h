#pragma once
#include <cstddef>
#include <vector>

namespace sl {

// The components of one kind that a front end draws, in the order they were enabled. Adding
// and removing cost the same however many there are: an item knows its place (its
// `drawListIndex_`, befriending this list), removal leaves a hole, and the holes close in one
// pass the next time the list is read, which walks every item anyway. Safe to remove from
// while a reader walks the list: the reader meets a null where the item was.
template <class T>
class DrawList {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    void Add(T* item) {
        if (item->drawListIndex_ != kNone) return;
        item->drawListIndex_ = items_.size();
        items_.push_back(item);
    }
    void Remove(T* item) {
        const size_t i = item->drawListIndex_;
        if (i == kNone || i >= items_.size() || items_[i] != item) return;
        items_[i] = nullptr;
        item->drawListIndex_ = kNone;
        ++holes_;
    }

    // The items without holes; valid until the next Add or Remove.
    const std::vector<T*>& items() const {
        if (holes_ > 0 && walkers_ == 0) Close();
        return items_;
    }
    auto begin() const { return items().begin(); }
    auto end() const { return items().end(); }
    size_t size() const { return items_.size() - holes_; }
    bool empty() const { return size() == 0; }

    // While a walk is open, holes stay where they are (the walker skips nulls).
    struct Walk {
        const DrawList& list;
        explicit Walk(const DrawList& l) : list(l) {
            l.items();
            ++l.walkers_;
        }
        ~Walk() { --list.walkers_; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
    };

private:
    void Close() const {
        size_t w = 0;
        for (T* item : items_) {
            if (!item) continue;
            item->drawListIndex_ = w;
            items_[w++] = item;
        }
        items_.resize(w);
        holes_ = 0;
    }

    mutable std::vector<T*> items_;
    mutable size_t holes_ = 0;
    mutable int walkers_ = 0;
};

}  // namespace sl
