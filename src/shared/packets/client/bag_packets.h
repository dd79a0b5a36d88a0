#pragma once

#include "shared/packets/client_packet.h"

namespace varnhold {

// Bag, equipment and skin messages, client to server.

class ClientDestroyBagItemPacket
    : public ClientPacketOf<ClientDestroyBagItemPacket, ClientPacketType::ClientDestroyBagItemPacket> {};

class ClientEquipBagItemPacket
    : public ClientPacketOf<ClientEquipBagItemPacket, ClientPacketType::ClientEquipBagItemPacket> {};

class ClientUseBagItemPacket
    : public ClientPacketOf<ClientUseBagItemPacket, ClientPacketType::ClientUseBagItemPacket> {};

class ClientUseChangeCharacterBagItemPacket
    : public ClientPacketOf<ClientUseChangeCharacterBagItemPacket,
                            ClientPacketType::ClientUseChangeCharacterBagItemPacket> {};

class ClientUseNameChangeBagItemPacket
    : public ClientPacketOf<ClientUseNameChangeBagItemPacket,
                            ClientPacketType::ClientUseChangeNameBagItemPacket> {};

class ClientUseFactionChangeBagItemPacket
    : public ClientPacketOf<ClientUseFactionChangeBagItemPacket,
                            ClientPacketType::ClientUseChangeFactionBagItemPacket> {};

class ClientUnEquipBagItemPacket
    : public ClientPacketOf<ClientUnEquipBagItemPacket, ClientPacketType::ClientUnEquipBagItemPacket> {};

class ClientRepairBagItemPacket
    : public ClientPacketOf<ClientRepairBagItemPacket, ClientPacketType::ClientRepairBagItemPacket> {};

class ClientDismantleBagItemPacket
    : public ClientPacketOf<ClientDismantleBagItemPacket, ClientPacketType::ClientDismantleBagItemPacket> {};

class ClientSwitchPrimaryAndSecondaryPacket
    : public ClientPacketOf<ClientSwitchPrimaryAndSecondaryPacket,
                            ClientPacketType::ClientSwitchPrimaryAndSecondaryPacket> {};

class ClientSocketItemPacket
    : public ClientPacketOf<ClientSocketItemPacket, ClientPacketType::ClientSocketItemPacket> {};

class ClientOpenBagItemPacket
    : public ClientPacketOf<ClientOpenBagItemPacket, ClientPacketType::ClientOpenBagItemPacket> {};

class ClientGetSkinsPacket
    : public ClientPacketOf<ClientGetSkinsPacket, ClientPacketType::ClientGetSkinsPacket> {};

class ClientUpdateItemSkinPacket
    : public ClientPacketOf<ClientUpdateItemSkinPacket, ClientPacketType::ClientUpdateItemSkinPacket> {};

}  // namespace varnhold
