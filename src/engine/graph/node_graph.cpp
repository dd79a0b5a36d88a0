#include "engine/graph/node_graph.h"

#include <algorithm>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace engine {

bool NodePort::IsConnectedTo(const NodePort& other) const {
  return std::any_of(_connections.begin(), _connections.end(), [&](const PortConnection& c) {
    return c.node == &other.Node() && c.port == other.Name();
  });
}

NodePort* GraphNode::GetPort(std::string_view name) {
  for (auto& port : _ports) {
    if (port->Name() == name) return port.get();
  }
  return nullptr;
}

const NodePort* GraphNode::GetPort(std::string_view name) const {
  return const_cast<GraphNode*>(this)->GetPort(name);
}

GraphNode* GraphNode::GetNode(std::string_view port) const { return GetNode(port, 0); }

GraphNode* GraphNode::GetNode(std::string_view port, std::size_t index) const {
  const NodePort* p = GetPort(port);
  if (!p || index >= p->Connections().size()) return nullptr;
  return p->Connections()[index].node;
}

std::size_t GraphNode::GetConnectionCount(std::string_view port) const {
  const NodePort* p = GetPort(port);
  return p ? p->ConnectionCount() : 0;
}

NodePort& GraphNode::AddPort(std::string name, PortDirection direction, PortCapacity capacity) {
  if (NodePort* existing = GetPort(name)) return *existing;
  _ports.push_back(std::make_unique<NodePort>(*this, std::move(name), direction, capacity));
  return *_ports.back();
}

NodeGraph::~NodeGraph() { Clear(); }

void NodeGraph::Clear() {
  // Connections hold plain pointers between nodes; a node that outlives its graph keeps none.
  for (auto& node : _nodes) {
    if (!node) continue;
    for (auto& port : node->_ports) port->_connections.clear();
    node->_graph = nullptr;
  }
  _nodes.clear();
}

GraphNode* NodeGraph::FindNode(std::string_view id) const {
  for (const auto& node : _nodes) {
    if (node && node->Id == id) return node.get();
  }
  return nullptr;
}

GraphNode* NodeGraph::AddNode(std::shared_ptr<GraphNode> node) {
  if (!node || node->_graph) return nullptr;
  node->_graph = this;
  _nodes.push_back(node);
  node->Init(false);
  return node.get();
}

GraphNode* NodeGraph::CopyNode(const GraphNode& original, const DataAssetRegistry& registry) {
  std::shared_ptr<GraphNode> copy = std::dynamic_pointer_cast<GraphNode>(registry.Clone(original));
  if (!copy) throw DataAssetError("The copy of node '" + original.Id + "' is not a node");
  for (auto& port : copy->_ports) port->_connections.clear();
  copy->Id = original.Id;
  copy->_graph = this;
  _nodes.push_back(copy);
  copy->Init(true);
  return copy.get();
}

void NodeGraph::RemoveNode(GraphNode& node) {
  if (node._graph != this) return;
  for (auto& port : node._ports) {
    while (!port->_connections.empty()) {
      PortConnection c = port->_connections.back();
      NodePort* other = c.node ? c.node->GetPort(c.port) : nullptr;
      if (!other) {
        port->_connections.pop_back();
        continue;
      }
      if (port->Direction() == PortDirection::Output) {
        Unjoin(*port, *other, true);
      } else {
        Unjoin(*other, *port, true);
      }
    }
  }
  node._graph = nullptr;
  std::erase_if(_nodes, [&](const std::shared_ptr<GraphNode>& n) { return n.get() == &node; });
}

bool NodeGraph::Connect(GraphNode& from, std::string_view outputPort, GraphNode& to,
                        std::string_view inputPort) {
  if (from._graph != this || to._graph != this) return false;
  NodePort* out = from.GetPort(outputPort);
  NodePort* in = to.GetPort(inputPort);
  if (!out || !in) return false;
  return Join(*out, *in, true);
}

bool NodeGraph::Disconnect(GraphNode& from, std::string_view outputPort, GraphNode& to,
                           std::string_view inputPort) {
  NodePort* out = from.GetPort(outputPort);
  NodePort* in = to.GetPort(inputPort);
  if (!out || !in || !out->IsConnectedTo(*in)) return false;
  Unjoin(*out, *in, true);
  return true;
}

bool NodeGraph::Join(NodePort& out, NodePort& in, bool notify) {
  if (out.Direction() != PortDirection::Output || in.Direction() != PortDirection::Input) return false;
  if (out.IsConnectedTo(in)) return false;
  // A single port lets its old connection go first.
  if (out.Capacity() == PortCapacity::Single && !out._connections.empty()) {
    const PortConnection old = out._connections.front();
    if (NodePort* oldIn = old.node ? old.node->GetPort(old.port) : nullptr) {
      Unjoin(out, *oldIn, notify);
    } else {
      out._connections.clear();
    }
  }
  if (in.Capacity() == PortCapacity::Single && !in._connections.empty()) {
    const PortConnection old = in._connections.front();
    if (NodePort* oldOut = old.node ? old.node->GetPort(old.port) : nullptr) {
      Unjoin(*oldOut, in, notify);
    } else {
      in._connections.clear();
    }
  }
  out._connections.push_back({&in.Node(), in.Name()});
  in._connections.push_back({&out.Node(), out.Name()});
  if (notify) {
    out.Node().OnCreateConnection(out, in);
    in.Node().OnCreateConnection(in, out);
  }
  return true;
}

void NodeGraph::Unjoin(NodePort& out, NodePort& in, bool notify) {
  std::erase_if(out._connections,
                [&](const PortConnection& c) { return c.node == &in.Node() && c.port == in.Name(); });
  std::erase_if(in._connections,
                [&](const PortConnection& c) { return c.node == &out.Node() && c.port == out.Name(); });
  if (notify) {
    out.Node().OnRemoveConnection(out);
    in.Node().OnRemoveConnection(in);
  }
}

namespace {

std::string Where(std::size_t index, const std::string& id) {
  return "node " + std::to_string(index) + (id.empty() ? std::string() : " ('" + id + "')");
}

}  // namespace

void NodeGraph::ReadNodes(const nlohmann::json& j, const DataAssetRegistry& registry) {
  Clear();
  auto list = j.find("nodes");
  if (list == j.end() || list->is_null()) return;
  if (!list->is_array()) throw DataAssetError("Graph 'nodes' is not a list");

  std::vector<std::shared_ptr<GraphNode>> nodes;
  nodes.reserve(list->size());
  std::unordered_map<std::string, GraphNode*> byId;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    if (entry.is_null()) {
      nodes.push_back(nullptr);
      continue;
    }
    if (!entry.is_object()) throw DataAssetError("Graph " + Where(i, "") + " is not an object");
    std::shared_ptr<GraphNode> node = std::dynamic_pointer_cast<GraphNode>(registry.Read(entry));
    if (!node) throw DataAssetError("Graph " + Where(i, "") + " is not of a node class");
    auto id = entry.find("id");
    if (id != entry.end() && !id->is_null()) {
      if (!id->is_string()) throw DataAssetError("Graph " + Where(i, "") + " has an id that is not a text");
      node->Id = id->get<std::string>();
    }
    byId.emplace(node->Id, node.get());  // the first of equal ids is the one connections name
    nodes.push_back(std::move(node));
  }

  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i]) continue;
    nodes[i]->_graph = this;
    for (auto& port : nodes[i]->_ports) port->_connections.clear();
  }
  _nodes = std::move(nodes);

  try {
    for (std::size_t i = 0; i < list->size(); ++i) {
      GraphNode* node = _nodes[i].get();
      if (!node) continue;
      const nlohmann::json& entry = (*list)[i];
      auto ports = entry.find("ports");
      if (ports == entry.end() || ports->is_null()) continue;
      if (!ports->is_object())
        throw DataAssetError("Graph " + Where(i, node->Id) + ": 'ports' is not an object");
      for (auto it = ports->begin(); it != ports->end(); ++it) {
        NodePort* out = node->GetPort(it.key());
        if (!out || out->Direction() != PortDirection::Output)
          throw DataAssetError("Graph " + Where(i, node->Id) + " has no output port '" + it.key() + "'");
        if (it->is_null()) continue;
        if (!it->is_array())
          throw DataAssetError("Graph " + Where(i, node->Id) + ": port '" + it.key() + "' is not a list");
        for (const nlohmann::json& c : *it) {
          if (!c.is_object() || !c.contains("node") || !c["node"].is_string() || !c.contains("port") ||
              !c["port"].is_string()) {
            throw DataAssetError("Graph " + Where(i, node->Id) + ": a connection of port '" + it.key() +
                                 "' needs a node and a port");
          }
          const std::string target = c["node"].get<std::string>();
          auto found = byId.find(target);
          if (found == byId.end())
            throw DataAssetError("Graph " + Where(i, node->Id) + " connects to unknown node '" + target +
                                 "'");
          NodePort* in = found->second->GetPort(c["port"].get<std::string>());
          if (!in || in->Direction() != PortDirection::Input) {
            throw DataAssetError("Graph " + Where(i, node->Id) + " connects to node '" + target +
                                 "' without an input port '" + c["port"].get<std::string>() + "'");
          }
          Join(*out, *in, false);
        }
      }
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void NodeGraph::WriteNodes(nlohmann::json& j, const DataAssetRegistry& registry) const {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& node : _nodes) {
    if (!node) {
      list.push_back(nullptr);
      continue;
    }
    nlohmann::json entry = registry.Write(*node);
    entry["id"] = node->Id;
    nlohmann::json ports = nlohmann::json::object();
    for (const auto& port : node->_ports) {
      if (port->Direction() != PortDirection::Output || port->Connections().empty()) continue;
      nlohmann::json connections = nlohmann::json::array();
      for (const PortConnection& c : port->Connections())
        connections.push_back({{"node", c.node->Id}, {"port", c.port}});
      ports[port->Name()] = std::move(connections);
    }
    if (!ports.empty()) entry["ports"] = std::move(ports);
    list.push_back(std::move(entry));
  }
  j["nodes"] = std::move(list);
}

}  // namespace engine
