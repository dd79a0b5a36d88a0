#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data_asset.h"

namespace engine {

class GraphNode;
class NodeGraph;

enum class PortDirection { Input, Output };
// A single port holds at most one connection: connecting it again replaces the old one.
enum class PortCapacity { Single, Multiple };

// One end of a connection as seen from the other end: the node and the name of its port.
struct PortConnection {
  GraphNode* node = nullptr;
  std::string port;
};

// A named port of a node. Its connections keep the order in which they were made.
class NodePort {
 public:
  NodePort(GraphNode& owner, std::string name, PortDirection direction, PortCapacity capacity)
      : _owner(&owner), _name(std::move(name)), _direction(direction), _capacity(capacity) {}
  NodePort(const NodePort&) = delete;
  NodePort& operator=(const NodePort&) = delete;

  const std::string& Name() const { return _name; }
  PortDirection Direction() const { return _direction; }
  PortCapacity Capacity() const { return _capacity; }
  GraphNode& Node() const { return *_owner; }
  const std::vector<PortConnection>& Connections() const { return _connections; }
  std::size_t ConnectionCount() const { return _connections.size(); }
  bool IsConnectedTo(const NodePort& other) const;

 private:
  friend class NodeGraph;
  GraphNode* _owner;
  std::string _name;
  PortDirection _direction;
  PortCapacity _capacity;
  std::vector<PortConnection> _connections;
};

// A node of a graph asset: a text id, named ports, and the hooks the graph calls. Node kinds are data
// assets, so a graph's nodes are read and copied through the DataAssetRegistry by their "$type".
class GraphNode : public DataAsset {
 public:
  GraphNode() = default;
  ~GraphNode() override = default;

  // Stable across loads; what connections name in the stored form.
  std::string Id;

  // The graph holding the node; null while it is in none.
  NodeGraph* Graph() const { return _graph; }

  NodePort* GetPort(std::string_view name);
  const NodePort* GetPort(std::string_view name) const;
  const std::vector<std::unique_ptr<NodePort>>& Ports() const { return _ports; }

  // The node of the port's first connection; null without such a port or connection.
  GraphNode* GetNode(std::string_view port) const;
  // The node of the port's index-th connection; null without such a port or connection.
  GraphNode* GetNode(std::string_view port, std::size_t index) const;
  // 0 without such a port.
  std::size_t GetConnectionCount(std::string_view port) const;

  // Run when the node is added to a graph, or copied into one (isCopy). Not run for nodes read with a
  // stored graph: those keep what they were saved with.
  virtual void Init(bool isCopy) { (void)isCopy; }
  // Run on both nodes after a connection between them was made; `own` is this node's port.
  virtual void OnCreateConnection(NodePort& own, NodePort& other) {
    (void)own;
    (void)other;
  }
  // Run on both nodes after a connection between them was removed.
  virtual void OnRemoveConnection(NodePort& own) { (void)own; }

 protected:
  // Kinds declare their ports when constructed.
  NodePort& AddPort(std::string name, PortDirection direction, PortCapacity capacity);
  NodePort& AddInput(std::string name, PortCapacity capacity = PortCapacity::Multiple) {
    return AddPort(std::move(name), PortDirection::Input, capacity);
  }
  NodePort& AddOutput(std::string name, PortCapacity capacity = PortCapacity::Single) {
    return AddPort(std::move(name), PortDirection::Output, capacity);
  }

 private:
  friend class NodeGraph;
  NodeGraph* _graph = nullptr;
  std::vector<std::unique_ptr<NodePort>> _ports;
};

// A graph asset: its nodes in authoring order (an entry may be empty) and the connections between them.
class NodeGraph : public DataAsset {
 public:
  NodeGraph() = default;
  ~NodeGraph() override;

  const std::vector<std::shared_ptr<GraphNode>>& Nodes() const { return _nodes; }
  // The first node with that id, or null.
  GraphNode* FindNode(std::string_view id) const;

  // Appends the node and runs its Init(false). A node already in a graph is refused (null).
  GraphNode* AddNode(std::shared_ptr<GraphNode> node);
  // A copy of a node (made through the registry, without its connections) appended to this graph; its
  // Init(true) runs. Throws DataAssetError when the node's class cannot be copied.
  GraphNode* CopyNode(const GraphNode& original, const DataAssetRegistry& registry);
  // Removes the node with its connections.
  void RemoveNode(GraphNode& node);

  // Joins an output port to an input port of nodes of this graph and runs both nodes' callbacks; a single
  // port first loses its old connection. False (and nothing changed) when a node or port is not there,
  // the directions do not fit, or the two are joined already.
  bool Connect(GraphNode& from, std::string_view outputPort, GraphNode& to, std::string_view inputPort);
  // False when they were not joined.
  bool Disconnect(GraphNode& from, std::string_view outputPort, GraphNode& to, std::string_view inputPort);

  // The stored form: {"nodes": [{"$type", "id", "ports": {"<output>": [{"node", "port"}]}, ...fields}]}.
  // Reading refuses (DataAssetError) a node of an unknown class or one that is not a node, a connection
  // to an unknown node or port, and a connection against the ports' directions. Stored connections are
  // restored without callbacks: the nodes' fields already hold what the callbacks would have made.
  void ReadNodes(const nlohmann::json& j, const DataAssetRegistry& registry);
  void WriteNodes(nlohmann::json& j, const DataAssetRegistry& registry) const;

 private:
  bool Join(NodePort& out, NodePort& in, bool notify);
  static void Unjoin(NodePort& out, NodePort& in, bool notify);
  void Clear();

  std::vector<std::shared_ptr<GraphNode>> _nodes;
};

// Registers a graph class: the graph's own fields through read and write, its nodes through the registry.
// The registry must outlive the graphs it reads.
template <class T>
void RegisterNodeGraph(DataAssetRegistry& registry, std::string typeName,
                       std::function<void(const nlohmann::json&, T&)> read = nullptr,
                       std::function<void(const T&, nlohmann::json&)> write = nullptr) {
  static_assert(std::is_base_of_v<NodeGraph, T>);
  DataAssetRegistry* reg = &registry;
  registry.Register<T>(
      std::move(typeName),
      [reg, read](const nlohmann::json& j, T& graph) {
        if (read) read(j, graph);
        graph.ReadNodes(j, *reg);
      },
      [reg, write](const T& graph, nlohmann::json& j) {
        if (write) write(graph, j);
        graph.WriteNodes(j, *reg);
      });
}

}  // namespace engine
