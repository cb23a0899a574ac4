#pragma once

#include "core/widgets/zuva/zuva_page_frame.h"

namespace vornex {

// The blocked users' page: an empty state. There is no blocking behind it, so
// it lists nothing and reads no data.
class BlockedUsersScreen : public ZuvaPageFrame {
    Q_OBJECT

public:
    explicit BlockedUsersScreen(QWidget* parent = nullptr);
};

}  // namespace vornex
