// The list box's items, kept in blocks, against a plain sorted vector that
// does the same the slow way: order, find by prefix, removal, selection, and
// what the bound peer is told.
#include "platform/Controls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// A peer that replays each change on its own copy, as a backend's widget does.
class MirrorPeer : public platform::ControlPeer {
public:
    void Attached(CWnd* control) override { list = static_cast<CListBox*>(control); }
    void EnabledChanged(bool) override {}
    void ItemInserted(int index) override
    {
        std::string text;
        list->GetText(index, text);
        shown.insert(shown.begin() + index, text);
        if (selection != LB_ERR && index <= selection)
            ++selection;  // a widget's selection stays on its item by itself
    }
    void ItemDeleted(int index) override { shown.erase(shown.begin() + index); }
    void ItemsReset() override { shown = list->Items(); }
    void SelectionChanged(int index) override { selection = index; }

    CListBox* list = nullptr;
    std::vector<std::string> shown;
    int selection = LB_ERR;
};

// The reference: a linear scan over a vector kept sorted by the list's comparison.
struct Model {
    std::vector<std::string> items;
    int selection = LB_ERR;

    int Add(const std::string& text)
    {
        std::size_t at = 0;
        while (at < items.size() && platform::CompareNoCase(items[at], text) <= 0)
            ++at;
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), text);
        if (selection != LB_ERR && static_cast<int>(at) <= selection)
            ++selection;
        return static_cast<int>(at);
    }
    int Find(int startAfter, const std::string& prefix) const
    {
        const int count = static_cast<int>(items.size());
        const int first = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
        for (int k = 0; k < count; ++k) {
            const int i = (first + k) % count;
            if (platform::StartsWithNoCase(items[static_cast<std::size_t>(i)], prefix.c_str()))
                return i;
        }
        return LB_ERR;
    }
};

}  // namespace

TEST(ListBox, MatchesASimpleModelThroughThousandsOfChanges)
{
    std::mt19937 random(12);
    auto name = [&] {
        // Short names over few letters, in both cases: many shared prefixes and equal folds.
        std::string text = "/p/";
        const int length = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < length; ++i)
            text += "aAbB_"[random() % 5];
        return text;
    };

    CListBox list;
    MirrorPeer peer;
    list.AttachControl(1005, &peer);
    Model model;
    for (int step = 0; step < 6000; ++step) {
        const unsigned op = random() % 10;
        if (op < 6) {
            const std::string text = name();
            ASSERT_EQ(list.AddString(text.c_str()), model.Add(text)) << step;
        } else if (op < 8 && !model.items.empty()) {
            const int index = static_cast<int>(random() % model.items.size());
            model.items.erase(model.items.begin() + index);
            if (index == model.selection)
                model.selection = LB_ERR;
            else if (model.selection > index)
                --model.selection;
            ASSERT_EQ(list.DeleteString(index), static_cast<int>(model.items.size())) << step;
        } else if (op < 9) {
            const int index = model.items.empty() ? -1 : static_cast<int>(random() % model.items.size());
            model.selection = index;
            list.SetCurSel(index);
        }
        const std::string prefix = name();
        const int startAfter = static_cast<int>(random() % (model.items.size() + 2)) - 1;
        ASSERT_EQ(list.FindString(startAfter, prefix.c_str()), model.Find(startAfter, prefix))
            << step << " " << prefix << " after " << startAfter;
        ASSERT_EQ(list.GetCurSel(), model.selection) << step;
        ASSERT_EQ(peer.selection, model.selection) << step;
    }
    EXPECT_EQ(list.Items(), model.items);
    EXPECT_EQ(peer.shown, model.items);
    EXPECT_EQ(list.DeleteString(list.GetCount()), LB_ERR);

    // A list long enough to be kept in many blocks, grown at its front.
    list.ResetContent();
    EXPECT_TRUE(peer.shown.empty());
    for (int i = 9999; i >= 0; --i)
        list.AddString(("/q/" + std::to_string(100000 + i)).c_str());
    EXPECT_EQ(list.GetCount(), 10000);
    // "/q/1050" begins items 5000 to 5099.
    EXPECT_EQ(list.FindString(-1, "/q/1050"), 5000);
    EXPECT_EQ(list.FindString(4000, "/q/1050"), 5000);
    EXPECT_EQ(list.FindString(5005, "/q/1050"), 5006);
    EXPECT_EQ(list.FindString(5099, "/q/1050"), 5000);  // past the run: round to its start
    EXPECT_EQ(list.FindString(-1, "/q/2"), LB_ERR);
    std::string text;
    EXPECT_EQ(list.GetText(9999, text), 9);
    EXPECT_EQ(text, "/q/109999");
    EXPECT_EQ(peer.shown.size(), 10000u);
    EXPECT_EQ(peer.shown[4321], "/q/104321");
    list.AttachControl(1005, nullptr);
}

namespace {

// Answers from the data alone, and counts how often it is asked.
class DataPresenter : public CListBox::ItemPresenter {
public:
    std::string ItemMark(std::uint32_t itemData) const override
    {
        ++asked;
        return itemData ? std::to_string(itemData) : std::string();
    }
    std::string ItemTip(std::uint32_t itemData) const override { return "tip " + ItemMark(itemData); }
    mutable int asked = 0;
};

class ChangePeer : public platform::ControlPeer {
public:
    void EnabledChanged(bool) override {}
    void ItemChanged(int index) override { changed.push_back(index); }
    std::vector<int> changed;
};

}  // namespace

// The presenter is asked with the item's data, which stays with its item as
// others are added before it and removed.
TEST(ListBox, PresenterIsAskedWithTheDataThatMovesWithItsItem)
{
    CListBox list;
    ChangePeer peer;
    list.AttachControl(1005, &peer);
    DataPresenter presenter;
    list.SetItemPresenter(&presenter);

    list.AddString("/p/m.jpg");
    list.AddString("/p/x.jpg");
    EXPECT_EQ(list.SetItemData(0, 7), 0);
    EXPECT_EQ(list.SetItemData(1, 9), 1);
    EXPECT_EQ(peer.changed, (std::vector<int>{0, 1}));  // each row drawn anew
    EXPECT_EQ(list.SetItemData(2, 1), LB_ERR);

    list.AddString("/p/A.jpg");  // sorts first
    EXPECT_EQ(list.GetItemMark(0), "");
    EXPECT_EQ(list.GetItemMark(1), "7");
    EXPECT_EQ(list.GetItemTip(2), "tip 9");
    list.DeleteString(1);
    EXPECT_EQ(list.GetItemMark(1), "9");

    presenter.asked = 0;
    EXPECT_EQ(list.GetItemMark(2), "");
    EXPECT_EQ(list.GetItemTip(-1), "");
    EXPECT_EQ(presenter.asked, 0);  // a bad index asks nothing
    list.SetItemPresenter(nullptr);
    EXPECT_EQ(list.GetItemMark(1), "");
    list.AttachControl(1005, nullptr);
}
