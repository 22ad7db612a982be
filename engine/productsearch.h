#pragma once
// Finding products by a part of their code or description, as the
// type-ahead list under a counter's code box and the item search do.
//
// The part is matched literally and without regard to letter case: a
// quote, "%", "_" or "\" typed by a person means that character. Rows come
// in the order of the searched column (then the code), a bounded number at
// a time. Throws DbError when the catalogue cannot be read.
#include "money.h"

#include <QString>
#include <vector>

namespace pos {

struct ProductHit {
    QString code;        // Inventory.UPCCode
    QString description; // ItemDescription ("" when none)
    QString dept;        // DeparmentID ("" when none)
    Money price;         // Price (0 when none)
};

enum class ProductField { Code, Description };

// The products whose code or description contains the part (every product
// for an empty part): at most `limit` rows from row `offset` on.
std::vector<ProductHit> FindProducts(ProductField field, const QString &part, int limit, int offset = 0);

// The type-ahead looks a code box text up only when it is longer than 2
// characters, not a number and holds no "@" (a quantity or "N@code").
bool TypeAheadApplies(const QString &text);

// The LIKE pattern "%part%" with the part's own "%", "_" and "\" escaped
// by "\" (the statement says ESCAPE '\').
QString ContainsPattern(const QString &part);

} // namespace pos
