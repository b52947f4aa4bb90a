// Everything the framework offers, in one include.
#pragma once

#include "framework/afx_base.h"
#include "framework/cmd_target.h"
#include "framework/dialog.h"
#include "framework/message_box.h"
#include "framework/win_app.h"
#include "framework/win_thread.h"
#include "framework/wnd.h"
