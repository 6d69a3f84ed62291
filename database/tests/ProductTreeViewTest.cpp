/*
 * Drives the product tree with real folders and files under a test root, so each expected node
 * comes from something on disk or in the folder list. The summary loader is replaced by one that
 * reads a short instruction out of the item file itself, which lets a test choose category,
 * picture or load failure by writing text. The fixture puts files, loader and folder list in place
 * before it builds the tree, and tears them down in the opposite direction. The tests then expand,
 * collapse, select and drag, and compare node texts with the number of payloads the tree holds,
 * since nodes and payloads must come and go together.
 */
#include "testing/VokTest.h"

#include <windows.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "database/services/ProductTreeView.h"
#include "database/services/ServiceDragObjects.h"
#include "database/tests/ServiceTestFolders.h"
#include "database/tests/StubItemSummary.h"
#include "gui/window/DragDrop.h"
#include "gui/window/Pane.h"
#include "gui/window/StdSize.h"
#include "job/itemlib/ItemDirectories.h"
#include "job/itemlib/ItemFolder.h"

namespace {

// Cuts each UTF-16 unit down to one char, so it gives a faithful result only for the plain ASCII
// names used here.
std::string TreeN(const VokText& text)
{
    std::string out;
    for (const char16_t* s = text.CStr(); *s; ++s)
        out += char(*s);
    return out;
}

// A file that cannot be opened gives an empty text, the same as an empty file. One read of at most
// 256 bytes is made, so longer content is cut; the instructions the tests write have to stay below
// that.
std::string TreeFileText(const VokText& path)
{
    std::string text;
    HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>(path.CStr()), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[256];
    DWORD read = 0;
    if (ReadFile(file, buffer, sizeof(buffer), &read, nullptr))
        text.assign(buffer, read);
    CloseHandle(file);
    return text;
}

// CREATE_ALWAYS empties an existing file first, so an item file made by SetUp can be given new
// content without remains of the old.
void TreeWrite(const VokText& path, const std::string& text)
{
    HANDLE file = CreateFileW(reinterpret_cast<const WCHAR*>(path.CStr()), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

// A 2 x 2 24-bit bitmap file.
std::string TreeBitmapBytes()
{
    // 54 bytes are the 14-byte file header plus the 40-byte info header. A row of 2 pixels takes 6
    // bytes and is padded to 8, so 2 rows need 16. The pixels stay zero, which is black.
    std::string b(54 + 16, '\0');
    // Stores the low n bytes of v with the lowest first, as the bitmap format wants: put(10, 54,
    // 4) writes 54, 0, 0, 0.
    auto put = [&b](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    // The pixels begin directly behind the two headers; this offset and the 16 below must change
    // along with the buffer size above.
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 2, 4);
    put(22, 2, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, 16, 4);
    return b;
}

// Reads what the test wrote into the item file: "cat <n>", "pic <path>"
// or "bad" (does not load).
class TreeItemSummary : public StubItemSummary
{
public:
    // Has the signature SetLoader expects. A null result stands for a file that cannot be read,
    // which is how a test gets the unknown image.
    static ItemFileSummary* Load(const VokText& path, int32_t, void*)
    {
        const std::string text = TreeFileText(path);
        // rfind with position 0 can match only at the very start, so this is a prefix test and not
        // a search through the text.
        if (text.rfind("bad", 0) == 0)
            return nullptr;
        TreeItemSummary* item = new TreeItemSummary();
        // "cat 8" gives category 8. Text with neither prefix leaves category 0 and no picture.
        // std::stoi throws when no number follows "cat ".
        if (text.rfind("cat ", 0) == 0)
            item->category = std::stoi(text.substr(4));
        if (text.rfind("pic ", 0) == 0)
            item->picture = VokText(std::u16string(text.begin() + 4, text.end()).c_str());
        return item;
    }
    VokText FindImagePath() override { return picture; }
    int32_t Category() override { return category; }

    VokText picture;
    int32_t category = 0;
};

// ITEMS/Ducts (a10, a9, B1 item files, a text file, sub-folder Bends with
// x.itm), ITEMS/Empty, a folder that does not exist, and ITEMS/Off whose
// files are not listed.
class ProductTreeViewTest : public ::testing::Test
{
protected:
    // The order matters: the application exists before any window, and files, loader and folder
    // list are ready before the tree is built from them.
    void SetUp() override
    {
        app = new Application(GetModuleHandleW(nullptr), nullptr);
        folders = new ServiceTestFolders();
        previousLoader = ItemFileSummary::SetLoader(&TreeItemSummary::Load);
        for (const char16_t* name : {u"ITEMS/Ducts/a10.itm", u"ITEMS/Ducts/a9.itm",
                                     u"ITEMS/Ducts/B1.itm", u"ITEMS/Ducts/note.txt",
                                     u"ITEMS/Ducts/Bends/x.itm", u"ITEMS/Off/hidden.itm"})
            folders->Touch(name);
        // The other folders come about through the files touched in them; this one has no file, so
        // it is created by itself.
        CreateDirectoryW(reinterpret_cast<const WCHAR*>(folders->Path(u"ITEMS/Empty").CStr()),
                         nullptr);
        ducts = Add(u"Ducts", u"ITEMS/Ducts", nullptr);
        bends = Add(u"Bends", u"ITEMS/Ducts/Bends", ducts);
        Add(u"Empty", u"ITEMS/Empty", nullptr);
        Add(u"Missing", u"ITEMS/Missing", nullptr);
        // hidden.itm does exist on disk, so its absence from the tree can come only from this
        // switch.
        Add(u"Off", u"ITEMS/Off", nullptr)->enabled = 0;
        host = new Pane(nullptr, StdSize::FromRect({0, 0, 300, 400}), WS_POPUP | WS_VISIBLE, 0);
        tree = new ProductTreeView(host, StdSize::FromRect({0, 0, 300, 400}),
                                   WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, 300,
                                   &list);
    }
    // The tree is a child window of the host and goes first. The earlier loader is put back so
    // that later tests do not run with this one, and the application goes last because it was made
    // first.
    void TearDown() override
    {
        delete tree;
        delete host;
        ItemFileSummary::SetLoader(previousLoader);
        delete folders;
        delete app;
    }

    ItemFolder* Add(const char16_t* name, const char16_t* path, ItemFolder* parent)
    {
        ItemFolder* folder = new ItemFolder(name, folders->Path(path).CStr(), 1, nullptr);
        list.AddFolder(folder, parent, 0);
        return folder;
    }
    // Looks at top-level nodes only and compares case-sensitively; null when no node has that
    // text.
    TreeViewItem* Root(const char* name)
    {
        for (TreeViewItem* item = tree->GetRootItem(); item; item = item->GetNextSibling())
            if (TreeN(item->Text()) == name)
                return item;
        return nullptr;
    }
    static std::vector<std::string> Children(TreeViewItem* item)
    {
        std::vector<std::string> names;
        for (TreeViewItem* child = item->GetFirstChild(); child; child = child->GetNextSibling())
            names.push_back(TreeN(child->Text()));
        return names;
    }

    Application* app = nullptr;
    ServiceTestFolders* folders = nullptr;
    ItemFileSummary::Loader previousLoader = nullptr;
    // A member rather than a pointer: the tree is given its address, and TearDown deletes the tree
    // before the fixture's members are destroyed.
    ItemDirectories list{u""};
    ItemFolder* ducts = nullptr;
    ItemFolder* bends = nullptr;
    Pane* host = nullptr;
    ProductTreeView* tree = nullptr;
};

TEST_F(ProductTreeViewTest, ExpandListsSubFoldersThenItemFilesInNaturalOrder)
{
    ASSERT_NE(nullptr, Root("Ducts"));
    // Ducts, Empty, Missing and Off. Bends is a sub-folder and gets its node and payload only when
    // Ducts is expanded.
    EXPECT_EQ(4, tree->PayloadCount());
    TreeViewItem* item = Root("Ducts");
    ASSERT_TRUE(tree->Expand(item));
    // Natural order compares digits as numbers, so a9 precedes a10, and it ignores case, so B1
    // follows both. The folder comes before the files, and note.txt is left out.
    const std::vector<std::string> expected = {"Bends", "a9.itm", "a10.itm", "B1.itm"};
    EXPECT_EQ(expected, Children(item));
    // The 4 top-level payloads plus one for each of the 4 new children.
    EXPECT_EQ(8, tree->PayloadCount());

    DDFileObject* folder = ProductTreeView::PayloadOf(item->GetFirstChild());
    ASSERT_NE(nullptr, folder);
    EXPECT_TRUE(folder->IsFolder());
    EXPECT_EQ(bends, folder->FolderRecord());
    DDFileObject* file = ProductTreeView::PayloadOf(item->GetFirstChild()->GetNextSibling());
    ASSERT_NE(nullptr, file);
    EXPECT_FALSE(file->IsFolder());
    EXPECT_EQ(0, file->FullPath().ComparePath(folders->Path(u"ITEMS/Ducts/a9.itm").CStr()));

    // Nothing on disk, a missing folder and a folder whose files are not
    // listed: no children, and the button goes.
    for (const char* name : {"Empty", "Missing", "Off"}) {
        SCOPED_TRACE(name);
        TreeViewItem* none = Root(name);
        ASSERT_NE(nullptr, none);
        // The result is not checked here; what counts is that no child appears and the button is
        // gone afterwards.
        tree->Expand(none);
        EXPECT_EQ(nullptr, none->GetFirstChild());
        EXPECT_FALSE(none->HasChildren());
    }
}

TEST_F(ProductTreeViewTest, CollapseDropsTheChildrenAndTheirPayloads)
{
    TreeViewItem* item = Root("Ducts");
    ASSERT_TRUE(tree->Expand(item));
    TreeViewItem* sub = item->GetFirstChild();
    ASSERT_TRUE(tree->Expand(sub));
    // 4 top-level nodes, 4 children of Ducts and x.itm below Bends.
    EXPECT_EQ(9, tree->PayloadCount());
    DDFileObject* kept = ProductTreeView::PayloadOf(item);

    // Collapsed by the user (the control reports only those).
    tree->SelectItem(item);
    // The left arrow key collapses the selected node, which is why Ducts is selected first. From
    // here on sub points to a removed node and must not be used.
    SendMessageW(tree->Handle(), WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(nullptr, item->GetFirstChild());
    // The node still claims children although they are removed, so its button stays and it can be
    // expanded again.
    EXPECT_TRUE(item->HasChildren());
    // The 5 payloads below Ducts are gone, those of Bends' child included, while the payload of
    // Ducts itself is still the same object.
    EXPECT_EQ(4, tree->PayloadCount());
    EXPECT_TRUE(tree->IsPayloadListed(kept));

    ASSERT_TRUE(tree->Expand(item));
    EXPECT_EQ(4u, Children(item).size());
}

TEST_F(ProductTreeViewTest, SelectItemFileOpensTheFoldersDownToTheFile)
{
    struct Case { const char16_t* path; bool found; };
    // The three failures differ: a file missing from a listed folder, a file in a folder whose
    // files are not listed, and a folder that is not in the list at all.
    const Case cases[] = {
        {u"ITEMS/Ducts/Bends/x.itm", true},
        {u"ITEMS/Ducts/B1.itm", true},
        {u"ITEMS/Ducts/Bends/gone.itm", false},
        {u"ITEMS/Off/hidden.itm", false},
        {u"ITEMS/Else/x.itm", false},
    };
    for (const Case& c : cases) {
        VokText path = folders->Path(c.path);
        SCOPED_TRACE(TreeN(path));
        // Clears the selection left by the previous case; otherwise a failed search could not be
        // told from an old hit.
        tree->SelectItem(nullptr);
        EXPECT_EQ(c.found, tree->SelectItemFile(path.CStr()));
        TreeViewItem* selected = tree->GetSelectedItem();
        if (!c.found) {
            EXPECT_EQ(nullptr, selected);
            continue;
        }
        ASSERT_NE(nullptr, selected);
        EXPECT_EQ(0, ProductTreeView::PayloadOf(selected)->FullPath().ComparePath(path.CStr()));
        EXPECT_TRUE(selected->GetParent()->IsExpanded());
    }
    // Backslashes find it as well.
    VokText back = folders->Path(u"ITEMS/Ducts/Bends/x.itm");
    back.ReplaceChar(u'/', u'\\');
    EXPECT_TRUE(tree->SelectItemFile(back.CStr()));
}

TEST_F(ProductTreeViewTest, ItemImageComesFromThePictureFileElseTheCategory)
{
    const VokText picture = folders->Path(u"IMAGES/bend.bmp");
    TreeWrite(picture, TreeBitmapBytes());
    // Taken before any picture is asked for, so later growth counts loaded pictures only.
    const int32_t fixed = tree->LoadedImageCount();
    EXPECT_EQ(ProductTreeView::FixedImages, fixed);

    struct Case { int32_t category; const char16_t* picture; int32_t image; };
    // Without a usable picture the category picks the image: 2, 4, 8 and 256 give 1 to 4, and 16
    // gives 5. A picture file that does not exist falls back in the same way, so category 4 still
    // gives 2. A picture that loads wins over the category and takes the next index, 6.
    const Case cases[] = {
        {2, nullptr, 1}, {4, nullptr, 2}, {8, nullptr, 3}, {256, nullptr, 4}, {16, nullptr, 5},
        {4, u"IMAGES/none.bmp", 2},
        {0, u"IMAGES/bend.bmp", 6},
        {8, u"IMAGES/bend.bmp", 6},   // the same picture again: its image reused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        TreeItemSummary item;
        item.category = c.category;
        if (c.picture)
            item.picture = folders->Path(c.picture);
        EXPECT_EQ(c.image, tree->GetItemImage(&item, u"x.itm"));
    }
    // Two cases name bend.bmp, yet the count grows by one, because the second finds the image
    // already loaded.
    EXPECT_EQ(fixed + 1, tree->LoadedImageCount());
    EXPECT_EQ(ProductTreeView::ImageUnknown, tree->GetItemImage(nullptr, u"x.itm"));

    // In the tree: an unreadable file gets the unknown image.
    TreeWrite(folders->Path(u"ITEMS/Ducts/B1.itm"), "bad");
    TreeWrite(folders->Path(u"ITEMS/Ducts/a9.itm"), "cat 8");
    TreeViewItem* item = Root("Ducts");
    tree->Expand(item);
    std::vector<int32_t> images;
    for (TreeViewItem* child = item->GetFirstChild(); child; child = child->GetNextSibling())
        images.push_back(child->Image());
    // Bends has the folder image 0, a9 has category 8 and so image 3, a10 has no instruction and
    // gets 5, and B1 fails to load and gets 5 too.
    EXPECT_EQ((std::vector<int32_t>{0, 3, 5, 5}), images);
}

TEST_F(ProductTreeViewTest, DraggingCarriesACopyOfTheSelectedPayload)
{
    ASSERT_TRUE(tree->SelectItemFile(folders->Path(u"ITEMS/Ducts/a10.itm").CStr()));
    DDFileObject* own = ProductTreeView::PayloadOf(tree->GetSelectedItem());
    DragManager& manager = DragManager::Get();
    // Lies outside the 300 x 400 host, so the move counts as having left the tree.
    POINT away = {-5000, -5000};

    tree->DragMove(away);
    EXPECT_FALSE(manager.IsActive());  // not armed

    tree->ArmDrag();
    tree->DragMove(away);
    ASSERT_TRUE(manager.IsActive());
    EXPECT_EQ(tree, static_cast<ProductTreeView*>(manager.Source()));
    // The manager holds an object of its own, so ending the drag cannot take the tree's payload
    // with it. Hence kind and path are compared below, not pointers.
    ASSERT_NE(own, manager.Object());
    EXPECT_EQ(DragKindItemFile, manager.Object()->Kind());
    EXPECT_EQ(0, static_cast<DDFileObject*>(manager.Object())->FullPath().ComparePath(
                     own->FullPath().CStr()));
    // Nothing is dropped on the tree itself.
    EXPECT_FALSE(tree->OnDrop(*manager.Object(), away));

    // Release ends the drag, disarms the tree and clears the selection, but the node's own payload
    // stays listed. That is why the next part selects and arms again.
    tree->DragRelease(away);
    EXPECT_FALSE(manager.IsActive());
    EXPECT_FALSE(tree->IsDragArmed());
    EXPECT_EQ(nullptr, tree->GetSelectedItem());
    EXPECT_TRUE(tree->IsPayloadListed(own));

    // A folder node drags as a folder.
    tree->SelectItem(Root("Ducts"));
    tree->ArmDrag();
    tree->DragMove(away);
    ASSERT_TRUE(manager.IsActive());
    EXPECT_TRUE(static_cast<DDFileObject*>(manager.Object())->IsFolder());
    tree->DragRelease(away);
}

} // namespace
