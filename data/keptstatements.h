#pragma once
// What a connection keeps for each statement text it has run.
//
// A caller that passes the same text each time (a static QString, a
// literal, the INSERT text the connection made) is found by where its
// characters are, without reading them: the kept key shares them, so they
// can neither go nor change while it is kept. Any other text is found by
// its hash.
#include <QString>
#include <unordered_map>
#include <utility>

namespace pos {

template <typename T> class KeptStatements {
public:
    // The entry of this text, or none.
    T *find(const QString &sql)
    {
        if (const auto at = byPlace_.find(sql.constData()); at != byPlace_.end() && at->second->first.size() == sql.size())
            return &at->second->second;
        const auto it = byText_.find(sql);
        return it == byText_.end() ? nullptr : &it->second;
    }
    // The entry of this text, made now when there is none.
    T &emplace(const QString &sql)
    {
        if (T *known = find(sql))
            return *known;
        auto &entry = *byText_.try_emplace(sql).first;
        byPlace_[entry.first.constData()] = &entry;
        return entry.second;
    }
    void erase(const QString &sql)
    {
        const auto it = byText_.find(sql);
        if (it == byText_.end())
            return;
        if (const auto at = byPlace_.find(it->first.constData()); at != byPlace_.end() && at->second == &*it)
            byPlace_.erase(at);
        byText_.erase(it);
    }
    void clear()
    {
        byPlace_.clear();
        byText_.clear();
    }
    size_t size() const { return byText_.size(); }
    bool empty() const { return byText_.empty(); }

private:
    std::unordered_map<QString, T> byText_;
    std::unordered_map<const QChar *, std::pair<const QString, T> *> byPlace_;
};

} // namespace pos
