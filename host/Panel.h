#pragma once
// The panel of an effect as a person sees it: the pages with their children, and the
// parameters as a tree of groups in declaration order.

#include <string>
#include <vector>

namespace kinova::host {

class Param;
class ParamSet;

struct PanelNode {
    const Param* param = nullptr;
    std::vector<PanelNode> children;  // for a group: its members in declaration order
};

struct PanelPage {
    const Param* param = nullptr;
    std::vector<std::string> children;  // kOfxParamPropPageChild in order
};

struct Panel {
    std::vector<PanelPage> pages;
    std::vector<PanelNode> tree;        // top-level parameters and groups, pages excluded
    std::vector<std::string> problems;  // e.g. a parent that is not a group
    // Every parameter of the tree, depth first, groups before their members.
    std::vector<const Param*> flatten() const;
};

Panel buildPanel(const ParamSet& params);

}  // namespace kinova::host
