#pragma once
// The tree view: nodes with unique keys (35602 "Key is not unique in collection"; a missing relative
// raises 35601 "Element not found"), added relative to another node (tvwFirst, tvwLast, tvwNext,
// tvwPrevious, tvwChild), images from an ImageList, SelectedItem, Expanded, in-place editing of a
// node's text. Nodes(i) runs in the order the nodes were added. NodeClick runs when the user clicks a
// node or moves to one with the keys, not when code sets SelectedItem.
#include "platform/ui/Control.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ItemViews.h"
#include "platform/ui/KeyedCollection.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

constexpr int tvwFirst = 0;
constexpr int tvwLast = 1;
constexpr int tvwNext = 2;
constexpr int tvwPrevious = 3;
constexpr int tvwChild = 4;
constexpr int tvwAutomatic = 0;
constexpr int tvwManual = 1;

class TreeView;

class Node {
public:
    Node(TreeView& tree, const QString& key, QTreeWidgetItem* item, const ImageRef& image,
         const ImageRef& selectedImage);

    const QString& Key() const { return key_; }
    QString Text() const;
    void SetText(const QString& text);
    const QString& Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    const ImageRef& Image() const { return image_; }
    void SetImage(const ImageRef& image);
    const ImageRef& SelectedImage() const { return selectedImage_; }
    void SetSelectedImage(const ImageRef& image);

    Node* Parent() const;
    int Children() const;
    Node* Child() const; // the first child
    Node* Next() const;
    Node* Previous() const;
    Node* FirstSibling() const;
    Node* LastSibling() const;
    Node* Root() const;
    // The texts from the root down to this node, joined by "\".
    QString FullPath() const;
    // 1-based position in the tree's Nodes collection.
    int Index() const;

    bool Expanded() const;
    void SetExpanded(bool expanded);
    bool Selected() const;
    void SetSelected(bool selected);
    // Keeps this node's children in order of their texts, without regard to case.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    // Expands the parents and scrolls the node into view.
    void EnsureVisible();

    QTreeWidgetItem* item() const { return item_; }

private:
    friend class TreeView;
    friend class NodeCollection;
    void showIcon();
    // The 0-based place among the siblings. Walking the siblings one by one stays cheap on a long list:
    // the place last found is tried first, and each step tells the neighbour where it stands.
    int position() const;
    Node* siblingNode(int position) const;

    TreeView& tree_;
    QString key_;
    QString tag_;
    ImageRef image_;
    ImageRef selectedImage_;
    QTreeWidgetItem* item_;
    bool sorted_ = false;
    mutable int placeGuess_ = -1;
};

class NodeCollection : public KeyedCollection<Node> {
public:
    explicit NodeCollection(TreeView& tree) : tree_(tree) {}
    // `relative` is the key of the node the new one is placed by; empty for a top-level node.
    Node& Add(const QString& relative = QString(), int relationship = tvwLast, const QString& key = QString(),
              const QString& text = QString(), const ImageRef& image = ImageRef(),
              const ImageRef& selectedImage = ImageRef());
    // Removes a node with all its descendants.
    void Remove(int index);
    void Remove(const QString& key);
    void Clear();

private:
    friend class TreeView;
    void remove(Node& node);

    TreeView& tree_;
};

class TreeView : public Control {
public:
    explicit TreeView(QWidget* parent);
    ~TreeView() override;

    NodeCollection& Nodes() { return nodes_; }
    const NodeCollection& Nodes() const { return nodes_; }
    Node* SelectedItem() const;
    void SetSelectedItem(Node* node);

    void SetImageList(ImageList* images);
    ImageList* imageList() const { return images_; }
    // Keeps the top-level nodes in order of their texts.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    // tvwAutomatic: a click on the chosen node or F2 edits its text; tvwManual: only StartLabelEdit.
    int LabelEdit() const { return labelEdit_; }
    void SetLabelEdit(int mode);
    void StartLabelEdit();
    // The node at a point of the control (twips), or nullptr.
    Node* HitTest(float x, float y) const;

    std::function<void(Node& node)> NodeClick;
    std::function<void(Node& node)> Expand;
    std::function<void(Node& node)> Collapse;
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(int& Cancel)> BeforeLabelEdit;
    std::function<void(int& Cancel, const QString& NewString)> AfterLabelEdit;

    QTreeWidget* tree() const;
    Node* nodeOf(const QTreeWidgetItem* item) const;

protected:
    bool mouseEvent(QObject* part, QEvent* e) override;

private:
    friend class Node;
    friend class NodeCollection;
    void sortChildren(QTreeWidgetItem* parent);
    void currentChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void setupEvents();

    NodeCollection nodes_;
    ImageList* images_ = nullptr;
    bool sorted_ = false;
    int labelEdit_ = tvwAutomatic;
    bool byCode_ = false;
    bool mouseDown_ = false;
    // The user moved the choice while the button was down, and no click on one node has told of it yet.
    bool choiceMoved_ = false;
    mutable SharedIcon shownIcon_;
};

} // namespace ui
