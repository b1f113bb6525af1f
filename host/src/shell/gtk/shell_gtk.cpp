// GTK 4 / WebKitGTK 6 implementation of the shell.
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/page_notice.hpp"
#include "core/renderer.hpp"
#include "core/window_state.hpp"
#include "shell/gtk/asset_scheme.hpp"
#include "shell/gtk/gobject_ptr.hpp"
#include "shell/gtk/host_views.hpp"
#include "shell/gtk/link_delivery.hpp"
#include "shell/gtk/window_position.hpp"
#include "shell/shell.hpp"

namespace lm::shell {

namespace {

// Everything the window's callbacks share. It lives on run()'s stack for the whole event
// loop, and GTK holds its address, so it is never copied or moved.
struct App {
  explicit App(Links links) : links(std::move(links)) {}
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  App(App&&) = delete;
  App& operator=(App&&) = delete;

  const Configuration* config = nullptr;
  SetupStep setup;
  GtkApplication* gtk_app = nullptr;  // owned by run()
  GtkWindow* window = nullptr;        // owned by the application
  GtkStack* views = nullptr;          // the page, or the view that says it stopped
  WebKitWebView* web_view = nullptr;  // owned by the stack
  GObjectPtr<WebKitWebContext> context;
  GObjectPtr<WebKitNetworkSession> session;
  WindowPlan plan;
  std::filesystem::path state_file;
  // The page's zoom as the last run left it, for the web view made after the first frame.
  std::optional<double> restored_zoom;
  int exit_status = 0;
  // The page asked for full screen (the map's full-map button): the window follows it, but
  // it is the page's state, not the user's choice of window, so it is never recorded.
  bool page_fullscreen = false;
  // Told to the page once it has loaded again after its process ended.
  bool tell_recovered = false;
  // The page is to be made after the window's first frame.
  bool page_pending = false;
  // Location requests waiting for the user's answer to the one question shown.
  std::vector<GObjectPtr<WebKitPermissionRequest>> location_waiting;
  WindowObserver unobserved;  // watches in place of a plan that names no observer
  LinkDelivery links;
};

Paths resolve_paths(const Configuration& config) {
  Paths paths;
  const std::string id = config.identity.identifier;
  if (const char* dl = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD); dl && *dl) {
    paths.downloads = std::filesystem::path(dl);
  }
  paths.default_downloads = std::filesystem::path(g_get_home_dir()) / "Downloads";
  paths.config = std::filesystem::path(g_get_user_config_dir()) / id;
  paths.data = std::filesystem::path(g_get_user_data_dir()) / id;
  paths.cache = std::filesystem::path(g_get_user_cache_dir()) / id;
  for (const gchar* const* name = g_get_language_names(); *name; ++name)
    paths.languages.emplace_back(*name);
  return paths;
}

// ---- what the host tells the page -------------------------------------------------------

// Dispatches the notice's window event in the page. The script is a constant of the host's
// own: nothing of the page or the outside goes into it.
void tell_page(const App& app, PageNotice notice) {
  const std::string script =
      "window.dispatchEvent(new Event('" + std::string(page_notice_event(notice)) + "'));";
  webkit_web_view_evaluate_javascript(app.web_view, script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

// ---- policy, new windows, documents, downloads --------------------------------------------

NavigationRequest request_of(WebKitNavigationAction* action) {
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  return {uri ? uri : "", webkit_navigation_action_is_user_gesture(action) != FALSE};
}

gboolean decide_response(App* app, WebKitResponsePolicyDecision* decision) {
  // Frames and subresources: WebKit's default, which the page's policy already bounds.
  if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return FALSE;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  const char* uri = webkit_uri_response_get_uri(response);
  const MainDocument document{uri ? uri : "",
                              static_cast<int>(webkit_uri_response_get_status_code(response))};
  const DocumentDecision d = app->plan.handlers.document(document);
  app->plan.observer->document_decided(document.url, d);
  switch (d) {
    case DocumentDecision::kShow:
      return FALSE;  // WebKit's default: shown, or saved when it cannot be shown
    case DocumentDecision::kSave:
      webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
      return TRUE;
    case DocumentDecision::kRefuse:
      webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
      return TRUE;
  }
  return FALSE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
    return decide_response(app, WEBKIT_RESPONSE_POLICY_DECISION(decision));
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const NavigationRequest request = request_of(action);
  const bool navigation = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION;
  const Decision d =
      navigation ? app->plan.handlers.navigation(request) : app->plan.handlers.new_window(request);
  if (d == Decision::kAllow) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  app->plan.observer->request_decided(navigation ? Request::kNavigation : Request::kNewWindow,
                                      request.url, d);
  return TRUE;
}

// window.open does not pass through the new-window policy in WebKitGTK 6: it asks for a
// web view here. Returning none refuses the window.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  const NavigationRequest request = request_of(action);
  app->plan.handlers.new_window(request);
  app->plan.observer->request_decided(Request::kNewWindow, request.url, Decision::kCancel);
  return nullptr;
}

// Marks on a download, so that each ending is handled once.
constexpr char kRefused[] = "lm-refused";
constexpr char kFailed[] = "lm-failed";

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  auto path = app->plan.handlers.download(suggested ? suggested : "");
  if (!path) {
    g_object_set_data(G_OBJECT(download), kRefused, GINT_TO_POINTER(1));
    webkit_download_cancel(download);
    tell_page(*app, PageNotice::kDownloadFailed);
    return TRUE;
  }
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, path->c_str());
  return TRUE;
}

void on_download_failed(WebKitDownload* download, GError* error, gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  g_object_set_data(G_OBJECT(download), kFailed, GINT_TO_POINTER(1));
  app->plan.observer->download_failed(error ? error->message : "");
  if (g_object_get_data(G_OBJECT(download), kRefused)) return;  // told at the refusal
  if (const char* dest = webkit_download_get_destination(download); dest && *dest)
    app->plan.handlers.download_failed(dest);
  tell_page(*app, PageNotice::kDownloadFailed);
}

// WebKit ends every download with "finished", a failed one too, after "failed".
void on_download_finished(WebKitDownload* download, gpointer user_data) {
  if (g_object_get_data(G_OBJECT(download), kFailed)) return;
  const char* dest = webkit_download_get_destination(download);
  static_cast<const App*>(user_data)->plan.observer->download_finished(dest ? dest : "");
}

void on_download_started(WebKitNetworkSession*, WebKitDownload* download, gpointer user_data) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), user_data);
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), user_data);
  g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), user_data);
}

// ---- the page's life --------------------------------------------------------------------

void on_title(WebKitWebView* view, GParamSpec*, gpointer user_data) {
  const char* title = webkit_web_view_get_title(view);
  static_cast<const App*>(user_data)->plan.observer->title_changed(title ? title : "");
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  if (event == WEBKIT_LOAD_STARTED) app->links.page_gone();
  if (event != WEBKIT_LOAD_FINISHED) return;
  app->plan.observer->page_loaded();
  if (app->tell_recovered) {
    app->tell_recovered = false;
    tell_page(*app, PageNotice::kRecovered);
  }
  app->links.page_loaded();
}

void reload_page(App* app) {
  app->tell_recovered = true;
  gtk_stack_set_visible_child_name(app->views, "page");
  webkit_web_view_reload(app->web_view);
}

void show_stopped(App* app) {
  GtkWidget* stopped = gtk_stack_get_child_by_name(app->views, "stopped");
  if (!stopped) {
    stopped = stopped_view(*app->plan.text, [app] { reload_page(app); });
    gtk_stack_add_named(app->views, stopped, "stopped");
  }
  gtk_stack_set_visible_child(app->views, stopped);
  if (auto* button = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(stopped), "lm-try-again")))
    gtk_widget_grab_focus(button);
}

// Without this the window stays blank for good when the page's process crashes or the
// system ends it for its memory.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                               gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  app->links.page_gone();
  // The page that asked for full screen is gone and can no longer leave it.
  if (app->page_fullscreen) {
    app->page_fullscreen = false;
    gtk_window_unfullscreen(app->window);
  }
  const bool reload = app->plan.handlers.page_process_ended();
  app->plan.observer->page_process_ended(reload);
  if (reload) {
    reload_page(app);
  } else {
    show_stopped(app);
  }
}

// ---- full screen ------------------------------------------------------------------------

gboolean on_enter_fullscreen(WebKitWebView*, gpointer user_data) {
  static_cast<App*>(user_data)->page_fullscreen = true;
  return FALSE;  // WebKit's default makes the window full screen
}

gboolean on_leave_fullscreen(WebKitWebView*, gpointer user_data) {
  static_cast<App*>(user_data)->page_fullscreen = false;
  return FALSE;
}

// F11 toggles the window's full screen, as in every browser, so a window that opens full
// screen (as the user left it) can always be left. In the page's full screen it asks the
// page to leave, which takes the window with it.
// Ctrl with =, + or - zooms the page a step, Ctrl+0 returns it to its own size, as in every
// browser: the page itself cannot be pinched larger (a pinch must reach the map).
std::optional<ZoomStep> zoom_key(guint keyval, GdkModifierType state) {
  if ((state & GDK_CONTROL_MASK) == 0 || (state & (GDK_ALT_MASK | GDK_SUPER_MASK)) != 0)
    return std::nullopt;
  switch (keyval) {
    case GDK_KEY_equal:
    case GDK_KEY_plus:
    case GDK_KEY_KP_Add:
      return ZoomStep::kIn;
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
    case GDK_KEY_KP_Subtract:
      return ZoomStep::kOut;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      return ZoomStep::kReset;
    default:
      return std::nullopt;
  }
}

gboolean on_key(GtkEventControllerKey*, guint keyval, guint, GdkModifierType state,
                gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  if (!app->web_view) return FALSE;  // the page is not made yet
  if (const auto step = zoom_key(keyval, state)) {
    const double level = webkit_web_view_get_zoom_level(app->web_view);
    webkit_web_view_set_zoom_level(app->web_view, zoom_after(level, *step));
    return TRUE;
  }
  if (keyval != GDK_KEY_F11) return FALSE;
  if (app->page_fullscreen) {
    static constexpr char kLeave[] = "document.exitFullscreen();";
    webkit_web_view_evaluate_javascript(app->web_view, kLeave, sizeof kLeave - 1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  } else if (gtk_window_is_fullscreen(app->window)) {
    gtk_window_unfullscreen(app->window);
  } else {
    gtk_window_fullscreen(app->window);
  }
  return TRUE;
}

// ---- the user's location ------------------------------------------------------------------

void answer_location(App* app, bool allowed) {
  for (auto& request : app->location_waiting) {
    if (allowed) {
      webkit_permission_request_allow(request.get());
    } else {
      webkit_permission_request_deny(request.get());
    }
  }
  app->location_waiting.clear();
  app->plan.observer->location_permission(allowed ? LocationPermission::kAllowed
                                                  : LocationPermission::kDenied);
}

// WebKit refuses every permission that no handler grants; the location is the one the app
// uses, asked of the user once and then answered from the remembered answer.
gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request,
                               gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  if (!WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return FALSE;
  app->location_waiting.emplace_back(WEBKIT_PERMISSION_REQUEST(g_object_ref(request)));
  if (const auto stored = app->plan.handlers.location_answer()) {
    answer_location(app, *stored);
    return TRUE;
  }
  if (app->location_waiting.size() > 1) return TRUE;  // the question is already shown
  app->plan.observer->location_permission(LocationPermission::kAsked);
  ask_location(app->window, *app->plan.text, [app](std::optional<bool> answer) {
    // Closed without an answer: refused this time and asked again next time.
    if (answer) app->plan.handlers.remember_location_answer(*answer);
    answer_location(app, answer.value_or(false));
  });
  return TRUE;
}

// The page's permission query (the map's location button reads it to know whether to offer
// itself) answered from the remembered answer.
gboolean on_query_permission_state(WebKitWebView*, WebKitPermissionStateQuery* query,
                                   gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  const char* name = webkit_permission_state_query_get_name(query);
  if (!name || std::string(name) != "geolocation") return FALSE;
  const auto stored = app->plan.handlers.location_answer();
  webkit_permission_state_query_finish(query, !stored ? WEBKIT_PERMISSION_STATE_PROMPT
                                                      : (*stored ? WEBKIT_PERMISSION_STATE_GRANTED
                                                                 : WEBKIT_PERMISSION_STATE_DENIED));
  return TRUE;
}

// ---- window state -----------------------------------------------------------------------

WindowState capture_state(const App& app, const WindowState* before) {
  GtkWindow* window = app.window;
  WindowState s;
  gtk_window_get_default_size(window, &s.width, &s.height);
  s.maximized = gtk_window_is_maximized(window);
  s.fullscreen = gtk_window_is_fullscreen(window) && !app.page_fullscreen;
  s.decorated = gtk_window_get_decorated(window);
  s.visible = gtk_widget_get_visible(GTK_WIDGET(window));
  if (app.web_view) {
    s.zoom = webkit_web_view_get_zoom_level(app.web_view);
  } else if (before) {
    s.zoom = before->zoom;  // closed before the page was made: the zoom is unchanged
  }
  if (auto at = position_to_record(s, read_window_position(window), before)) {
    s.x = at->x;
    s.y = at->y;
  }
  return s;
}

void restore_state(GtkWindow* window, const WindowAttributes& attributes, const WindowState& s) {
  gtk_window_set_default_size(window, std::max(s.width, attributes.min_width),
                              std::max(s.height, attributes.min_height));
  gtk_window_set_decorated(window, s.decorated);
  if (s.maximized) gtk_window_maximize(window);
  if (s.fullscreen) gtk_window_fullscreen(window);
  // The position comes back only where the display server allows it (X11) and only when
  // it would put the window on a monitor. A window recorded as hidden is shown anyway,
  // because the app has no other way back to it.
  const auto monitors = monitor_rects(gtk_widget_get_display(GTK_WIDGET(window)));
  if (auto at = position_to_restore(s, monitors)) place_window_when_mapped(window, *at);
}

gboolean on_close_request(GtkWindow*, gpointer user_data) {
  const auto* app = static_cast<const App*>(user_data);
  const auto recorded =
      record_window_state(app->state_file, app->plan.attributes.label,
                          [app](const WindowState* before) { return capture_state(*app, before); });
  if (!recorded) std::fprintf(stderr, "lynmere-maps: %s\n", recorded.error().c_str());
  return FALSE;
}

// ---- start --------------------------------------------------------------------------------

// The window and the web view in the page's background colour until the page paints: the
// web view's own background and a style for the window, whose theme would paint it white.
// The window wears the colour only while the page is its view; the host's own views (the
// stopped page) keep the theme they were made for.
constexpr char kPageBackgroundClass[] = "lm-page-background";

void on_visible_view(GtkStack* views, GParamSpec*, gpointer window) {
  // No child yet: the page is being made.
  const char* name = gtk_stack_get_visible_child_name(views);
  if (!name || std::string_view(name) == "page")
    gtk_widget_add_css_class(GTK_WIDGET(window), kPageBackgroundClass);
  else
    gtk_widget_remove_css_class(GTK_WIDGET(window), kPageBackgroundClass);
}

void paint_background(App* app, const std::string& colour) {
  GdkRGBA rgba;
  if (!gdk_rgba_parse(&rgba, colour.c_str())) return;
  GObjectPtr<GtkCssProvider> css(gtk_css_provider_new());
  const std::string rule =
      "window." + std::string(kPageBackgroundClass) + " { background-color: " + colour + "; }";
  gtk_css_provider_load_from_data(css.get(), rule.c_str(), static_cast<gssize>(rule.size()));
  gtk_style_context_add_provider_for_display(gtk_widget_get_display(GTK_WIDGET(app->window)),
                                             GTK_STYLE_PROVIDER(css.get()),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_signal_connect(app->views, "notify::visible-child", G_CALLBACK(on_visible_view), app->window);
  on_visible_view(app->views, nullptr, app->window);
}

void connect_web_view(App* app) {
  WebKitWebView* view = app->web_view;
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), app);
  g_signal_connect(view, "create", G_CALLBACK(on_create), app);
  g_signal_connect(view, "notify::title", G_CALLBACK(on_title), app);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), app);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), app);
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(on_enter_fullscreen), app);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(on_leave_fullscreen), app);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), app);
  g_signal_connect(view, "query-permission-state", G_CALLBACK(on_query_permission_state), app);
}

// The web engine and the page, made once the window has shown its first frame: making them
// costs the main thread a few hundred milliseconds (the engine's processes, its display
// connection), which would otherwise keep the window from appearing at all.
void start_page(App* app) {
  const WindowAttributes& attributes = app->plan.attributes;
  const Paths paths = resolve_paths(*app->config);
  app->context.reset(webkit_web_context_new());
  register_asset_scheme(app->context.get(), app->config);

  std::error_code ec;
  std::filesystem::create_directories(paths.data, ec);
  std::filesystem::create_directories(paths.cache, ec);
  app->session.reset(webkit_network_session_new(paths.data.c_str(), paths.cache.c_str()));
  g_signal_connect(app->session.get(), "download-started", G_CALLBACK(on_download_started), app);

  app->web_view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", app->context.get(),
                                   "network-session", app->session.get(), nullptr));
  connect_web_view(app);
  webkit_settings_set_enable_write_console_messages_to_stdout(
      webkit_web_view_get_settings(app->web_view), app->plan.observer->echo_page_console());
  GdkRGBA rgba;
  if (gdk_rgba_parse(&rgba, attributes.background.c_str()))
    webkit_web_view_set_background_color(app->web_view, &rgba);
  if (app->restored_zoom) webkit_web_view_set_zoom_level(app->web_view, *app->restored_zoom);
  gtk_stack_add_named(app->views, GTK_WIDGET(app->web_view), "page");
  gtk_stack_set_visible_child_name(app->views, "page");
  // The window was shown without it, so nothing had the keyboard: the page takes it.
  gtk_widget_grab_focus(GTK_WIDGET(app->web_view));

  const std::string uri = app->plan.start_url.value_or(
      std::string(kAssetScheme) + "://" + std::string(kAssetHost) + "/" + attributes.page);
  app->links.attach(app->web_view, app->plan.observer);
  webkit_web_view_load_uri(app->web_view, uri.c_str());
}

gboolean start_page_when_idle(gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  if (!app->web_view) start_page(app);
  return G_SOURCE_REMOVE;
}

// Once, after the window's first frame: the page is made on the next turn of the loop, so
// the frame reaches the screen first.
void on_first_frame(GdkFrameClock* clock, gpointer user_data) {
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(on_first_frame),
                                       user_data);
  g_idle_add(start_page_when_idle, user_data);
}

// A window that does not paint (started minimised, say) still gets its page, a moment later.
constexpr guint kFirstFrameWaitMs = 400;

void start_page_after_first_frame(App* app) {
  if (app->web_view || app->page_pending) return;
  app->page_pending = true;
  if (GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(app->window)))
    g_signal_connect(clock, "after-paint", G_CALLBACK(on_first_frame), app);
  g_timeout_add(kFirstFrameWaitMs, start_page_when_idle, app);
}

// Creates the one window; false when the setup step failed and the app is ending. The
// window wears the page's background from its first frame; the page follows that frame.
bool create_window(App* app) {
  GtkApplication* gtk_app = app->gtk_app;
  const Paths paths = resolve_paths(*app->config);
  auto plan = app->setup(paths);
  if (!plan) {
    std::fprintf(stderr, "lynmere-maps: %s\n", plan.error().c_str());
    app->exit_status = 1;
    g_application_quit(G_APPLICATION(gtk_app));
    return false;
  }
  app->plan = std::move(plan.value());
  if (!app->plan.observer) app->plan.observer = &app->unobserved;
  if (!app->plan.text) app->plan.text = &host_text(paths.languages);
  const WindowAttributes& attributes = app->plan.attributes;
  app->state_file = paths.config / std::string(kWindowStateFile);

  app->window = GTK_WINDOW(gtk_application_window_new(gtk_app));
  gtk_window_set_title(app->window, attributes.title.c_str());
  gtk_window_set_resizable(app->window, attributes.resizable);
  app->views = GTK_STACK(gtk_stack_new());
  gtk_widget_set_size_request(GTK_WIDGET(app->views), attributes.min_width,
                              attributes.min_height);
  gtk_window_set_default_size(app->window, attributes.width, attributes.height);
  gtk_window_set_child(app->window, GTK_WIDGET(app->views));
  paint_background(app, attributes.background);
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(on_key), app);
  gtk_widget_add_controller(GTK_WIDGET(app->window), keys);
  if (const auto stored = stored_window_state(app->state_file, attributes.label)) {
    restore_state(app->window, attributes, *stored);
    app->restored_zoom = stored->zoom;
  }
  g_signal_connect(app->window, "close-request", G_CALLBACK(on_close_request), app);
  return true;
}

// A launch without links, here or later: the window comes forward.
void on_activate(GtkApplication*, gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  if (!app->window && !create_window(app)) return;
  gtk_window_present(app->window);
  start_page_after_first_frame(app);
}

// The desktop's open (G_APPLICATION_HANDLES_OPEN): links as URIs.
void on_open(GApplication*, GFile** files, gint count, const gchar*, gpointer user_data) {
  auto* app = static_cast<App*>(user_data);
  if (!app->window && !create_window(app)) return;
  for (gint i = 0; i < count; ++i) {
    const GCharPtr uri(g_file_get_uri(files[i]));
    if (uri) app->links.arrived(uri.get());
  }
  gtk_window_present(app->window);
  start_page_after_first_frame(app);
}

// The "link" action: a link as its text, exactly as the command line gave it. Launches
// pass their links this way rather than as files, which the desktop's file system layer
// may rewrite (a query or fragment lost on the way).
void on_link_action(GSimpleAction*, GVariant* parameter, gpointer user_data) {
  static_cast<App*>(user_data)->links.arrived(g_variant_get_string(parameter, nullptr));
}

}  // namespace

int run(const Configuration& config, SetupStep setup, Links links) {
  App app(std::move(links));
  app.config = &config;
  app.setup = std::move(setup);
  // Before GTK starts: a machine without a GPU draws the window on the CPU.
  const auto read = [](std::string_view name) -> std::optional<std::string> {
    const char* value = g_getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  for (const auto& [name, value] : software_rendering_settings(read, has_render_node("/dev/dri")))
    g_setenv(name.c_str(), value.c_str(), FALSE);
  const std::string& id = config.identity.identifier;
  // The window's class is the app's id, as the desktop entry's StartupWMClass says.
  g_set_prgname(id.c_str());
  // One instance per user session: a later launch registers under the same id, finds this
  // one and hands its links and activation over the session bus. Without a session bus
  // every launch runs on its own.
  GObjectPtr<GtkApplication> gtk_app(gtk_application_new(id.c_str(), G_APPLICATION_HANDLES_OPEN));
  app.gtk_app = gtk_app.get();
  GApplication* application = G_APPLICATION(gtk_app.get());
  g_signal_connect(application, "activate", G_CALLBACK(on_activate), &app);
  g_signal_connect(application, "open", G_CALLBACK(on_open), &app);
  GObjectPtr<GSimpleAction> link(g_simple_action_new("link", G_VARIANT_TYPE_STRING));
  g_signal_connect(link.get(), "activate", G_CALLBACK(on_link_action), &app);
  g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(link.get()));

  GError* error = nullptr;
  if (!g_application_register(application, nullptr, &error)) {
    std::fprintf(stderr, "lynmere-maps: %s\n", error ? error->message : "cannot register");
    if (error) g_error_free(error);
    return 1;
  }
  // Here, or in the instance already running. A session bus carries only UTF-8; an
  // argument that is not is no link of ours.
  for (const std::string& argument : app.links.arguments()) {
    if (!g_utf8_validate(argument.data(), static_cast<gssize>(argument.size()), nullptr)) continue;
    g_action_group_activate_action(G_ACTION_GROUP(application), "link",
                                   g_variant_new_string(argument.c_str()));
  }
  // The links are passed on already, so the run sees none: it activates, which opens the
  // window here or brings the running instance's forward.
  std::string name = id;
  char* argv[] = {name.data(), nullptr};
  const int status = g_application_run(application, 1, argv);
  return app.exit_status != 0 ? app.exit_status : status;
}

}  // namespace lm::shell
