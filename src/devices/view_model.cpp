/*
 * Builds and queries the front-end-neutral tree and list: each node owns its children through
 * unique_ptr and points back to its parent, and the list returns pointers to its selected rows.
 */
#include "devices/view_model.h"

#include "diskio/shared_helpers.h"

#include <algorithm>

namespace tw::devices {

TTreeNode& TTreeNode::AddChild(std::string text, int image, TCustomItem* data) {
    auto node = std::make_unique<TTreeNode>();
    node->Text = std::move(text);
    node->ImageIndex = image;
    node->SelectedIndex = image;
    node->Data = data;
    node->Parent = this;
    Children.push_back(std::move(node));
    return *Children.back();
}

void TTreeNode::SortChildren() {
    // The tree orders folders as the list does.
    std::stable_sort(Children.begin(), Children.end(), [](const auto& a, const auto& b) {
        // Negative from CompareNames means a sorts first; the stable sort keeps equal names in
        // insertion order.
        return diskio::CompareNames(a->Text, b->Text) < 0;
    });
}

void TTreeView::Clear() {
    Root.Children.clear();
    // The category pointers point into the children just freed, so they are reset together.
    RootNode = DeletedNode = LostNode = SearchedNode = nullptr;
}

std::vector<TListItem*> TListView::SelectedItems() {
    std::vector<TListItem*> selected;
    for (TListItem& item : Items) {
        if (item.Selected) {
            // These pointers stay valid only until Items is resized or cleared.
            selected.push_back(&item);
        }
    }
    return selected;
}

} // namespace tw::devices
