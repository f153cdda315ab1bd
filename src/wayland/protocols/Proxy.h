#pragma once

// What the protocols' inline requests share: their objects are libwayland proxies under types
// of their own.

#include <wayland-client.h>

#include <cstdint>

namespace lupix::wayland::protocol::detail {

inline wl_proxy* Proxy(void* object) { return static_cast<wl_proxy*>(object); }

// Sends the destructor request `opcode` and frees the proxy.
inline void DestroyProxy(void* object, std::uint32_t opcode)
{
    wl_proxy_marshal_flags(
        Proxy(object), opcode, nullptr, wl_proxy_get_version(Proxy(object)), WL_MARSHAL_FLAG_DESTROY);
}

// `listener`: a struct of the object's event handlers, in the protocol's order.
template <typename Listener> int AddListener(void* object, const Listener* listener, void* data)
{
    return wl_proxy_add_listener(
        Proxy(object), reinterpret_cast<void (**)(void)>(const_cast<Listener*>(listener)), data);
}

// A request that makes a new object of `interface`; `arguments` follow the new object's place.
template <typename Made, typename... Arguments>
Made* Create(void* object, std::uint32_t opcode, const wl_interface* interface, Arguments... arguments)
{
    return static_cast<Made*>(static_cast<void*>(wl_proxy_marshal_flags(
        Proxy(object), opcode, interface, wl_proxy_get_version(Proxy(object)), 0, nullptr, arguments...)));
}

// A request that makes nothing.
template <typename... Arguments> void Send(void* object, std::uint32_t opcode, Arguments... arguments)
{
    wl_proxy_marshal_flags(Proxy(object), opcode, nullptr, wl_proxy_get_version(Proxy(object)), 0, arguments...);
}

} // namespace lupix::wayland::protocol::detail
