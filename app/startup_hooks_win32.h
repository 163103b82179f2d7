// Start-up steps that belong to other parts of the shell, called by the creation step in order.
#pragma once

namespace pravex {

struct MainWindow;

void create_settings_file_at_start(MainWindow& window);
void start_settings_restore(MainWindow& window);
void register_file_drops(MainWindow& window);
void start_header_animation(MainWindow& window);

}  // namespace pravex
