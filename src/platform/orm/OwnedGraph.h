#pragma once

// An unsaved object together with the parts it owns (the objects of its owned
// links and lists, at any depth). Links and lists between entities own
// nothing, so whoever makes a new graph (a clone, a decoded item) hands it
// over in this form: dropping it frees every object of it, and saving it
// through the object manager hands each object the manager took over exactly
// once; what the manager did not take stays with the graph.

#include "platform/rtti/TObject.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qern::orm {

// The objects reached from root through owned links and owned lists, root
// excluded, each once, without loading a lazy holder.
std::vector<TObject*> CollectOwnedParts(TObject* root);

template <typename T>
class TOwnedGraph {
public:
    TOwnedGraph() = default;
    explicit TOwnedGraph(std::unique_ptr<T> root, std::vector<std::unique_ptr<TObject>> parts = {})
        : m_root(std::move(root)), m_parts(std::move(parts))
    { }
    template <typename U>
    TOwnedGraph(TOwnedGraph<U>&& other) : m_root(std::move(other.m_root)), m_parts(std::move(other.m_parts))
    { }
    TOwnedGraph(TOwnedGraph&&) noexcept = default;
    TOwnedGraph& operator=(TOwnedGraph&&) noexcept = default;
    ~TOwnedGraph() { Reset(); }

    T* get() const { return m_root.get(); }
    T* operator->() const { return m_root.get(); }
    T& operator*() const { return *m_root; }
    explicit operator bool() const { return m_root != nullptr; }
    const std::vector<std::unique_ptr<TObject>>& Parts() const { return m_parts; }

    // The same graph with its root taken as a U (a null graph when the root is no U).
    template <typename U>
    TOwnedGraph<U> As() &&
    {
        TOwnedGraph<U> result;
        if (U* root = dynamic_cast<U*>(m_root.get())) {
            (void)m_root.release();
            result.m_root.reset(root);
            result.m_parts = std::move(m_parts);
        }
        return result;
    }

    // Lets go of every object taken (saved by the object manager); the graph
    // keeps and frees the others.
    template <typename Taken>
    void ReleaseWhere(Taken taken)
    {
        if (m_root && taken(static_cast<const TObject*>(m_root.get())))
            (void)m_root.release();
        for (auto& part : m_parts)
            if (taken(static_cast<const TObject*>(part.get())))
                (void)part.release();
        std::erase(m_parts, nullptr);
    }

    void Reset()
    {
        m_parts.clear();
        m_root.reset();
    }

private:
    template <typename U>
    friend class TOwnedGraph;
    std::unique_ptr<T> m_root;
    std::vector<std::unique_ptr<TObject>> m_parts;
};

// The graph of a root built in memory: root with the parts it owns now.
template <typename T>
TOwnedGraph<T> MakeOwnedGraph(std::unique_ptr<T> root)
{
    std::vector<std::unique_ptr<TObject>> parts;
    if (root)
        for (TObject* part : CollectOwnedParts(root.get()))
            parts.emplace_back(part);
    return TOwnedGraph<T>(std::move(root), std::move(parts));
}

} // namespace qern::orm
