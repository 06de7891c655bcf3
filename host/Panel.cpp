/*
 * Turns a flat parameter set into pages and a tree of groups. buildPanel sorts the parameters by
 * parent name, grows the tree from the top level, then adds what the walk could not reach, so a
 * faulty layout gives an entry in problems rather than a lost parameter. Nodes point into the
 * ParamSet, which must outlive the panel.
 */
#include "host/Panel.h"

#include <functional>
#include <map>

#include "host/Param.h"
#include "host/ParamSet.h"

namespace kinova::host {

Panel buildPanel(const ParamSet& params)
{
    Panel panel;
    // Collected in a pass of its own, so a parameter may name a group declared after it.
    std::map<std::string, const Param*> groups;
    for (const auto& p : params.all())
        if (p->kind() == ValueKind::Group) groups[p->name()] = p.get();

    // Children by parent name, in declaration order; "" is the top level.
    std::map<std::string, std::vector<const Param*>> children;
    for (const auto& p : params.all()) {
        if (p->kind() == ValueKind::Page) {
            PanelPage page;
            page.param = p.get();
            page.children = p->props().getStrings(kOfxParamPropPageChild);
            // The two skip names are layout marks, not parameters. An unknown child is reported
            // but stays in the page's list.
            for (const auto& c : page.children)
                if (c != kOfxParamPageSkipRow && c != kOfxParamPageSkipColumn && !params.find(c))
                    panel.problems.push_back("page '" + p->name() + "' lists the unknown parameter '" + c + "'");
            panel.pages.push_back(std::move(page));
            continue;
        }
        std::string parent = p->props().getString(kOfxParamPropParent);
        if (!parent.empty() && !groups.count(parent)) {
            panel.problems.push_back("parent '" + parent + "' of '" + p->name() + "' is not a group");
            parent.clear();
        }
        // Only a group can get here with its own name, since other kinds were sent to the top
        // level above.
        if (parent == p->name()) {
            panel.problems.push_back("'" + p->name() + "' is its own parent");
            parent.clear();
        }
        children[parent].push_back(p.get());
    }

    // Groups nest by name; a cycle of parents is cut where it closes.
    std::map<const Param*, bool> placed;
    std::function<std::vector<PanelNode>(const std::string&)> build = [&](const std::string& parent) {
        std::vector<PanelNode> nodes;
        // The nested build calls may add empty entries to children; a std::map keeps its existing
        // elements in place, so this loop stays valid.
        for (const Param* p : children[parent]) {
            if (placed[p]) continue;
            placed[p] = true;
            PanelNode node;
            node.param = p;
            if (p->kind() == ValueKind::Group) node.children = build(p->name());
            nodes.push_back(std::move(node));
        }
        return nodes;
    };
    panel.tree = build("");
    // If A names B as parent and B names A, neither is under "" and the walk misses both. Each is
    // reported and put at the top level without children, as is any parameter below them.
    for (const auto& [parent, list] : children)
        for (const Param* p : list)
            if (!placed[p]) {
                panel.problems.push_back("'" + p->name() + "' sits in a cycle of groups");
                placed[p] = true;
                panel.tree.push_back(PanelNode{p, {}});
            }
    return panel;
}

// Adds each node before walking its children, so a group A holding x, followed by y, gives A, x,
// y.
std::vector<const Param*> Panel::flatten() const
{
    std::vector<const Param*> out;
    std::function<void(const std::vector<PanelNode>&)> walk = [&](const std::vector<PanelNode>& nodes) {
        for (const auto& n : nodes) {
            out.push_back(n.param);
            walk(n.children);
        }
    };
    walk(tree);
    return out;
}

}  // namespace kinova::host
