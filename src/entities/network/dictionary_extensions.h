#pragma once

namespace varnhold {

// Teardown of a spawn manager's whole table of entities (server id to an owning pointer of an entity).
struct DictionaryExtensions {
  // Each entity, in table order, gets PrepareDestroy then Destroy; the table is emptied at the end. Bodies
  // are not unlinked first, so a still-linked body goes with its entity. Nothing for a null or empty table.
  template <class Table>
  static void Destroy(Table* table) {
    if (!table || table->empty()) return;
    for (auto& entry : *table) {
      auto& entity = entry.second;
      if (!entity) continue;
      entity->PrepareDestroy();
      entity->Destroy();
    }
    table->clear();
  }
  template <class Table>
  static void Destroy(Table& table) {
    Destroy(&table);
  }
};

}  // namespace varnhold
