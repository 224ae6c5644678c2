/*
 * Builds the trees that describe a window's layout and works out where controls go that no tree
 * names. The small builders each return a node by value, so calls nest into a whole tree, which
 * Arrange moves into a shared, read-only object on its container. ArrangeByClass fills in a form
 * that has no tree yet from the arrangers registered by class name. PlaceUnarranged reads the
 * finished trees, so it has to run after the arranging.
 */
#include "toolkit/windows/Arrangement.h"

#include <algorithm>
#include <map>

namespace lw {

TArrangeNode Item(TControl& control, int width, int height) {
    TArrangeNode n;
    n.Kind = TArrangeNode::Control;
    n.Ctl = &control;
    n.Width = width;
    n.Height = height;
    return n;
}

TArrangeNode Row(std::vector<TArrangeNode> items) {
    TArrangeNode n;
    n.Kind = TArrangeNode::Row;
    n.Items = std::move(items);
    return n;
}

TArrangeNode Column(std::vector<TArrangeNode> items) {
    TArrangeNode n;
    n.Kind = TArrangeNode::Column;
    n.Items = std::move(items);
    return n;
}

TArrangeNode Group(TGroupBox& box, std::vector<TArrangeNode> items) {
    TArrangeNode n;
    n.Kind = TArrangeNode::Group;
    n.Ctl = &box;
    n.Items = std::move(items);
    return n;
}

// A panel is a Group node with Framed off, so code that switches on Kind must check Framed to tell
// the two apart.
TArrangeNode Panel(TControl& panel, std::vector<TArrangeNode> items) {
    TArrangeNode n;
    n.Kind = TArrangeNode::Group;
    n.Ctl = &panel;
    n.Framed = false;
    n.Items = std::move(items);
    return n;
}

TArrangeNode Group(std::string caption, std::vector<TArrangeNode> items) {
    TArrangeNode n;
    n.Kind = TArrangeNode::Group;
    n.Caption = std::move(caption);
    n.Items = std::move(items);
    return n;
}

TArrangeNode Text(std::string text) {
    TArrangeNode n;
    n.Kind = TArrangeNode::Text;
    n.Caption = std::move(text);
    return n;
}

TArrangeNode Text(std::function<std::string()> text) {
    TArrangeNode n;
    n.Kind = TArrangeNode::Text;
    n.LiveText = std::move(text);
    return n;
}

TArrangeNode Stretch() {
    TArrangeNode n;
    n.Kind = TArrangeNode::Stretch;
    n.Grow = true;
    return n;
}

TArrangeNode FormCanvas() {
    TArrangeNode n;
    n.Kind = TArrangeNode::Canvas;
    n.Grow = true;
    return n;
}

TArrangeNode Omit(TControl& control) {
    TArrangeNode n;
    n.Kind = TArrangeNode::Omit;
    n.Ctl = &control;
    return n;
}

void Arrange(TComponent& container, TArrangeNode root) {
    // A menu set on the earlier tree survives a new arrangement unless the new root brings its
    // own. This has to happen before the next line replaces that tree.
    if (container.Arrangement) root.Menu = root.Menu ? root.Menu : container.Arrangement->Menu;
    container.Arrangement = std::make_shared<const TArrangeNode>(std::move(root));
}

void ArrangeMenu(TForm& form, TMainMenu& menu) {
    form.Menu = &menu;
    if (!form.Arrangement) return;
    // The stored tree is const and may be shared, so a copy is changed and swapped in; whoever
    // still holds the old pointer sees no change.
    TArrangeNode root = *form.Arrangement;
    root.Menu = &menu;
    form.Arrangement = std::make_shared<const TArrangeNode>(std::move(root));
}

namespace {
std::map<std::string, std::function<void(TForm&)>>& Arrangers() {
    // Created on first use, so registering during static initialisation works, and never
    // destroyed, so it stays usable during exit.
    static auto* a = new std::map<std::string, std::function<void(TForm&)>>;
    return *a;
}
}  // namespace

void RegisterArranger(const std::string& className, std::function<void(TForm& Form)> arrange) {
    Arrangers()[className] = std::move(arrange);
}

void ArrangeByClass(TForm& form) {
    if (form.Arrangement) return;
    auto it = Arrangers().find(form.ClassName());
    if (it != Arrangers().end() && it->second) it->second(form);
}

void CollectControls(const TArrangeNode& node, std::vector<TControl*>& out) {
    // Omit nodes carry their control too, so an omitted control counts as named and
    // PlaceUnarranged leaves it out.
    if (node.Ctl) out.push_back(node.Ctl);
    for (const TArrangeNode& n : node.Items) CollectControls(n, out);
}

std::vector<std::pair<const TComponent*, std::vector<TControl*>>> PlaceUnarranged(
    const TForm& form, const std::vector<const TComponent*>& containers) {
    std::map<const TControl*, const TComponent*> where;
    auto note = [&](const TComponent* c) {
        if (!c || !c->Arrangement) return;
        std::vector<TControl*> in;
        CollectControls(*c->Arrangement, in);
        // emplace keeps the first entry: a control named twice belongs to the form before any
        // container, then to the earlier container.
        for (TControl* x : in) where.emplace(x, c);
    };
    note(&form);
    for (const TComponent* c : containers) note(c);
    std::vector<std::pair<const TComponent*, std::vector<TControl*>>> out;
    auto add = [&](const TComponent* to, TControl* c) {
        for (auto& [k, v] : out)
            if (k == to) {
                v.push_back(c);
                return;
            }
        out.push_back({to, {c}});
    };
    // With X, A, Y, B, Z declared in that order, A arranged on the form and B on a sheet, X and Y
    // go to the form and Z to the sheet. An unarranged control never changes last.
    const TComponent* last = &form;
    for (TControl* c : ControlsOf(&form)) {
        if (auto it = where.find(c); it != where.end()) {
            last = it->second;
            continue;
        }
        if (auto* sheet = dynamic_cast<TTabSheet*>(c); sheet && sheet->PageControl()) continue;
        if (std::find(containers.begin(), containers.end(), c) != containers.end()) continue;
        add(last, c);
    }
    return out;
}

// Membership is decided by address: a control belongs to the page when its object lies within the
// PageSize bytes from Page. Controls the page merely points to are passed over.
void ArrangeInDeclarationOrder(TComponent& Sheet, const TForm& form, const void* Page, std::size_t PageSize) {
    const auto* lo = static_cast<const char*>(Page);
    const auto* hi = lo + PageSize;
    std::vector<TArrangeNode> column, row;
    auto flush = [&] {
        if (row.empty()) return;
        row.push_back(Stretch());
        column.push_back(Row(std::move(row)));
        // A moved-from vector has no guaranteed content, so it is emptied before the next row
        // starts.
        row.clear();
    };
    for (TControl* c : ControlsOf(&form)) {
        const auto* at = reinterpret_cast<const char*>(c);
        if (at < lo || at >= hi) continue;  // not a member of this page
        if (dynamic_cast<TStringGrid*>(c) || dynamic_cast<TMemo*>(c) || dynamic_cast<TListBox*>(c)) {
            // The pending row goes in first, which keeps declaration order. Eight buttons and then
            // a memo give a row of six, a row of two and the memo.
            flush();
            column.push_back(Item(*c).Fill());
            continue;
        }
        row.push_back(Item(*c));
        if (row.size() >= 6) flush();
    }
    flush();
    // A page without controls leaves Sheet's present arrangement untouched.
    if (!column.empty()) Arrange(Sheet, Column(std::move(column)));
}

}  // namespace lw
