#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// Errors are caught at the edge of each handler, before Qt's own code is on
// the stack again: Qt's libraries are built without exception support and
// skip their clean-up when one unwinds through them.
namespace common {

// Where caught errors go: the program installs its error window (or a box).
using ErrorSink = std::function<void(const std::exception &)>;
void setErrorSink(ErrorSink sink);
void reportError(const std::exception &e) noexcept;
void reportError(const QString &message) noexcept;

// Runs `f`, handing any escaping error to the sink. The guard for overridden
// event handlers: `void keyPressEvent(QKeyEvent *e) override { guarded([&] { ... }); }`.
template <typename F> void guarded(F &&f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (const std::exception &e) {
        reportError(e);
    } catch (...) {
        reportError(QStringLiteral("Erro desconhecido"));
    }
}

namespace detail {
template <typename Receiver, typename Slot, typename Tuple, std::size_t... I>
void invokeSlot(Receiver *r, Slot slot, Tuple &t, std::index_sequence<I...>)
{
    (r->*slot)(std::get<I>(t)...);
}

template <typename F, typename Tuple, std::size_t... I> void invokeFunctor(F &f, Tuple &t, std::index_sequence<I...>)
{
    f(std::get<I>(t)...);
}

// The longest leading run of the signal's arguments that `f` accepts.
template <typename F, typename Tuple, std::size_t N = std::tuple_size_v<Tuple>> constexpr std::size_t functorArity()
{
    if constexpr (N == 0)
        return 0;
    else if constexpr ([]<std::size_t... I>(std::index_sequence<I...>) {
                           return std::is_invocable_v<F &, std::tuple_element_t<I, Tuple>...>;
                       }(std::make_index_sequence<N>{}))
        return N;
    else
        return functorArity<F, Tuple, N - 1>();
}
} // namespace detail

// connect() whose slot runs inside guarded(): a member function taking a
// leading part of the signal's arguments, or a functor with `receiver` as context.
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection connectGuarded(const Sender *sender, Signal signal, Receiver *receiver, Slot slot,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    if constexpr (std::is_member_function_pointer_v<Slot>) {
        constexpr std::size_t n = QtPrivate::FunctionPointer<Slot>::ArgumentCount;
        return QObject::connect(
            sender, signal, receiver,
            [receiver, slot](auto &&...args) {
                auto t = std::forward_as_tuple(args...);
                guarded([&] { detail::invokeSlot(receiver, slot, t, std::make_index_sequence<n>{}); });
            },
            type);
    } else {
        return QObject::connect(
            sender, signal, receiver,
            [f = std::move(slot)](auto &&...args) mutable {
                auto t = std::forward_as_tuple(args...);
                constexpr std::size_t n = detail::functorArity<Slot, decltype(t)>();
                guarded([&] { detail::invokeFunctor(f, t, std::make_index_sequence<n>{}); });
            },
            type);
    }
}

} // namespace common
