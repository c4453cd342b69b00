/*
 * Seeds a Firestore-style store with a complete set of sample documents, issuing one
 * DemoWriter::put per document path. writeAll writes the staff account from admin() first, then
 * calls each section in turn. Each section builds Map values inline, mostly from constant tables,
 * and passes them to w.put with a slash-separated collection/document path. Sections share no
 * state except the Staff records from manager() and admin() and the kWaitingTest ID, which link
 * tasks, staff chat and question reports to documents written elsewhere. Timestamps are fixed
 * epoch values, offsets from the current clock, or server-timestamp sentinels.
 */
#include "tools/demo_data/demo_data.h"

#include "platform/firestore/value.h"
#include "tools/demo_data/demo_writer.h"

#include <QDateTime>

#include <iterator>

namespace veltora::tools {

using firestore::Array;
using firestore::FieldValue;
using firestore::Map;
using firestore::Timestamp;
using firestore::Value;

namespace {

// Decodes the literal's bytes as UTF-8, so the Turkish letters and emoji in the source tables
// arrive intact; the tables use it for display text and QString::fromLatin1 only for plain ASCII
// IDs.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Wraps a millisecond epoch count. The 13-digit constants below (for example 1760000000000) go
// through here, while the Timestamp{seconds, 0} literals elsewhere take 10-digit second counts, so
// the two forms must not be mixed.
Timestamp millis(qint64 ms)
{
    return Timestamp::fromMillisecondsSinceEpoch(ms);
}

/// A member's profile and its public copy, which the leaderboard reads.
void member(DemoWriter &w, const QString &uid, Map profile, const Map &publicProfile)
{
    // Both documents end up with role "user": insert replaces any role the caller supplied.
    // profile is taken by value, so adding the key does not touch the caller's map.
    profile.insert(QStringLiteral("role"), QStringLiteral("user"));
    w.put(QStringLiteral("users/") + uid, profile);
    // publicProfile is const, so it is copied before the role is added.
    Map shown = publicProfile;
    shown.insert(QStringLiteral("role"), QStringLiteral("user"));
    w.put(QStringLiteral("public_profiles/") + uid, shown);
}

// Builds a practice test with three generated multiple-choice questions. Each gets the same five
// letter options and an empty solution, and createdAt is left for the server to fill.
Map sampleTest(const char *title, const char *exam, const char *subject, const char *difficulty,
               const char *author, const char *authorUid, const Map &state)
{
    Array questions;
    // correctOptionIndex follows the loop index, so the answers are A, B and C for "Soru 1" to
    // "Soru 3". questionReports refers to these generated texts by index.
    for (int i = 0; i < 3; ++i) {
        questions.append(Map{{"questionText", QStringLiteral("Soru %1").arg(i + 1)},
                             {"solutionText", ""},
                             {"type", "multiple_choice"},
                             {"options", Array{"A", "B", "C", "D", "E"}},
                             {"correctOptionIndex", i}});
    }
    // questionCount is taken from the array rather than written as a literal, so it stays 3 if the
    // loop bound changes.
    Map test{{"title", utf8(title)},
             {"examType", exam},
             {"examTypes", Array{exam}},
             {"subject", subject},
             {"difficulty", difficulty},
             {"questions", questions},
             {"questionCount", int(questions.size())},
             {"createdAt", FieldValue::serverTimestamp()},
             {"createdBy", utf8(author)},
             {"authorUid", authorUid}};
    // state is merged last, so its keys override any default with the same name. This is how each
    // test gets its own status, approval flag and optional rejectionReason.
    for (auto it = state.begin(); it != state.end(); ++it)
        test.insert(it.key(), it.value());
    return test;
}

} // namespace

// The head-manager Staff record. staffTasks and staffChat use it as sender, but writeAll never
// writes a users document for it.
DemoData::Staff DemoData::manager()
{
    return {QStringLiteral("manager"), QStringLiteral("ilker@veltora.local"),
            QStringLiteral("İlker Şahin"), QStringLiteral("yonetici")};
}

// The ordinary staff account. writeAll writes it as a users document, and it is the target of
// every sample task and the second voice in staff chat.
DemoData::Staff DemoData::admin()
{
    return {QStringLiteral("admin-1"), QStringLiteral("ayse@veltora.local"),
            QStringLiteral("Ayşe Nur Yılmaz"), QStringLiteral("admin")};
}

void DemoData::writeAll(DemoWriter &w)
{
    // The staff member the sample tasks go to; the store's own head manager assigns more.
    const Staff staff = admin();
    // Written directly rather than through member(), so it keeps staff.role instead of being
    // forced to "user", and it gets no public_profiles copy. The permissions map names two panel
    // sections by their display titles.
    w.put(QStringLiteral("users/") + staff.uid,
          {{"role", staff.role},
           {"email", staff.email},
           {"displayName", staff.displayName},
           {"permissions", Map{{"Soru Bankası", true}, {"Hap Bilgi Yönetimi", true}}},
           {"needs2faVerification", true},
           {"mustChangePassword", false},
           {"isFirstLogin", false}});
    // Three sections add to admin_requests: requests uses r1 to r7, blogReaders rehberlik1 to
    // rehberlik3, and questionReports soru-raporu1 to soru-raporu3. None reuses another's document
    // ID, so the order of these calls changes no content.
    members(w);
    requests(w);
    publicChat(w);
    blog(w);
    blogReaders(w);
    broadcasts(w);
    decks(w);
    cardReports(w);
    dailyCards(w);
    polls(w);
    schedules(w);
    practiceTests(w);
    questionReports(w);
    practiceExams(w);
    staffTasks(w);
    staffChat(w);
    promoCodes(w);
    storeItems(w);
    videos(w);
}

void DemoData::members(DemoWriter &w)
{
    // Each row becomes a member<index> account. The index sets the uid, the points and the
    // lastUpdated offset, so reordering rows changes which person gets which values.
    const struct
    {
        const char *name;
        const char *email;
        const char *exam;
        int xp;
        int tier;
        bool banned;
    } people[] = {
        {"Şule Çelik", "sule.celik@veltora.test", "kpss_lisans", 9120, 3, false},
        {"Ümit Işık", "umit.isik@veltora.test", "yks_tyt", 8700, 1, false},
        {"İlker Öztürk", "ilker@veltora.test", "kpss_onlisans", 7450, 0, true},
        {"Çağla Şahin", "cagla@veltora.test", "yks_tyt_ayt", 6010, 2, false},
        {"Oğuz Güneş", "oguz@veltora.test", "kpss_ortaogretim", 5200, 0, false},
        {"Büşra Yıldız", "busra@veltora.test", "kpss_lisans", 4300, 1, false},
        {"Gökhan Doğan", "gokhan@veltora.test", "", 2100, 0, false},
    };
    // i counts rows from 0, so the seven rows produce member0 to member6.
    int i = 0;
    for (const auto &person : people) {
        const QString uid = QStringLiteral("member%1").arg(i);
        // level is derived from xp as xp / 1000 + 1 with integer division: 9120 gives 10 and 2100
        // gives 3. The same map is placed in both the private and the public copy.
        const Map g{{"xp", person.xp}, {"level", person.xp / 1000 + 1}};
        Map shown{{"displayName", utf8(person.name)},
                  {"email", utf8(person.email)},
                  {"premiumTier", person.tier},
                  {"gamificationData", g}};
        // An empty exam string leaves examType out of the public copy entirely. The private
        // profile built below never receives examType in this function.
        if (*person.exam)
            shown.insert("examType", utf8(person.exam));
        // veltoraPoints is 250 + 40·i (member6 gets 490), and lastUpdated moves one hour (3600 s)
        // further back per row. isBanned comes from the table, so only the third row is banned.
        member(w, uid,
               {{"displayName", utf8(person.name)},
                {"email", utf8(person.email)},
                {"isBanned", person.banned},
                {"veltoraPoints", 250 + i * 40},
                {"premiumTier", person.tier},
                {"gamificationData", g},
                {"lastUpdated", Timestamp{1760000000 - i * 3600, 0}},
                {"completedLessons", Map{{"kpss-tarih-osmanli", true},
                                         {"kpss-cografya-iklim", true},
                                         {"yks-matematik-turev", true}}},
                {"currentTitle", "Tarih Kurdu"},
                {"currentFrame", "frame_neon"},
                {"premiumUntil", Timestamp{1790000000, 0}}},
               shown);
        ++i;
    }
    // member0 gets six focus sessions lasting 25, 30, …, 50 minutes, each one day (86400 s)
    // earlier than the previous.
    for (int s = 0; s < 6; ++s) {
        w.put(QStringLiteral("users/member0/pomodoroSessions/s%1").arg(s),
              {{"minutes", 25 + 5 * s}, {"timestamp", Timestamp{1765000000 - s * 86400, 0}}});
    }
    // member1 gets three 50-minute sessions, also one day apart, starting an hour after member0's
    // first.
    for (int s = 0; s < 3; ++s) {
        w.put(QStringLiteral("users/member1/pomodoroSessions/s%1").arg(s),
              {{"minutes", 50}, {"timestamp", Timestamp{1765003600 - s * 86400, 0}}});
    }
}

void DemoData::requests(DemoWriter &w)
{
    // start is the current time in whole seconds, so every timestamp in this section is relative
    // to when the seeding runs, from one minute to about a day ago.
    const qint64 start = QDateTime::currentSecsSinceEpoch();
    // mutedUntil is 21000 s (5 h 50 min) after the moment of seeding, so m1 still appears muted
    // during the session that follows.
    member(w, QStringLiteral("m1"),
           {{"displayName", "Ayşe Yıldırım"},
            {"email", "ayse.yildirim@ornek.com"},
            {"examType", "kpss_lisans"},
            {"gamificationData", Map{{"xp", 3100}, {"level", 4}}},
            {"lastUpdated", Timestamp{start - 600, 0}},
            {"mutedUntil", Timestamp::fromDateTime(QDateTime::currentDateTime().addSecs(21'000))}},
           {{"displayName", "Ayşe Yıldırım"},
            {"examType", "kpss_lisans"},
            {"premiumTier", 0},
            {"gamificationData", Map{{"xp", 3100}, {"level", 4}}}});
    member(w, QStringLiteral("m3"),
           {{"displayName", "Kemal Arslan"},
            {"email", "kemal@ornek.com"},
            {"examType", "yks"},
            {"gamificationData", Map{{"xp", 1200}, {"level", 2}}},
            {"lastUpdated", Timestamp{start - 7200, 0}}},
           {{"displayName", "Kemal Arslan"},
            {"examType", "yks"},
            {"premiumTier", 0},
            {"gamificationData", Map{{"xp", 1200}, {"level", 2}}}});
    // r1, r3 and r5 reference m1 through uid. r4 and r6 reference m3. r7 carries no user at all,
    // so it is the case where no member is linked.
    w.put(QStringLiteral("admin_requests/r1"),
          {{"type", "profanity"},
           {"uid", "m1"},
           {"displayName", "Ayşe Yıldırım"},
           {"reporterName", "Mehmet Çağlar"},
           {"messageId", "msg1"},
           {"blockedMessage", "Sohbette başka bir üyeye hakaret eden mesaj."},
           {"status", "pending"},
           {"createdAt", Timestamp{start - 60, 0}}});
    // This report names its member through targetUid instead of uid and has no displayName,
    // covering the alternate field layout.
    w.put(QStringLiteral("admin_requests/r2"), {{"type", "report_msg"},
                                                {"targetUid", "m1"},
                                                {"status", "resolved"},
                                                {"message", "Sürekli aynı bağlantıyı paylaşıyor."},
                                                {"createdAt", Timestamp{start - 7200, 0}}});
    w.put(QStringLiteral("admin_requests/r3"), {{"type", "profanity_report"},
                                                {"uid", "m1"},
                                                {"status", "resolved"},
                                                {"blockedMessage", "Küfürlü mesaj"},
                                                {"createdAt", Timestamp{start - 86'400, 0}}});
    w.put(QStringLiteral("admin_requests/r4"),
          {{"type", "bug"},
           {"uid", "m3"},
           {"displayName", "Kemal Arslan"},
           {"reporterName", "Kemal Arslan"},
           {"message", "Deneme sonuçları sayfası açılmıyor, uygulama kapanıyor."},
           {"status", "pending"},
           {"createdAt", Timestamp{start - 9000, 0}}});
    w.put(QStringLiteral("admin_requests/r5"),
          {{"type", "exam_change"},
           {"uid", "m1"},
           {"displayName", "Ayşe Yıldırım"},
           {"email", "ayse.yildirim@ornek.com"},
           {"currentExam", "kpss_lisans"},
           {"requestedExam", "yks_sayisal"},
           {"reason", "Bu yıl üniversite sınavına hazırlanmaya karar verdim."},
           {"status", "pending"},
           {"createdAt", Timestamp{start - 3000, 0}}});
    // Unlike r5, this exam-change request has no requestedExam, reason or email.
    w.put(QStringLiteral("admin_requests/r6"), {{"type", "exam_change"},
                                                {"uid", "m3"},
                                                {"displayName", "Kemal Arslan"},
                                                {"currentExam", "yks"},
                                                {"status", "pending"},
                                                {"createdAt", Timestamp{start - 4000, 0}}});
    w.put(QStringLiteral("admin_requests/r7"),
          {{"type", "suggestion"},
           {"message", "Karanlık tema için daha koyu bir renk olsun."},
           {"status", "pending"},
           {"createdAt", Timestamp{start - 5000, 0}}});
    // Two teacher applications, one pending and one approved. The approved one was submitted 90000
    // s (25 h) before seeding.
    w.put(QStringLiteral("teacher_collaborations/t1"), {{"displayName", "Zeynep Ak"},
                                                        {"title", "Matematik Öğretmeni"},
                                                        {"branch", "Matematik"},
                                                        {"email", "zeynep@ornek.com"},
                                                        {"status", "pending"},
                                                        {"submittedAt", Timestamp{start - 100, 0}}});
    w.put(QStringLiteral("teacher_collaborations/t2"),
          {{"displayName", "Emre Kaya"},
           {"title", "Tarih Öğretmeni"},
           {"branch", "Tarih"},
           {"email", "emre@ornek.com"},
           {"status", "approved"},
           {"submittedAt", Timestamp{start - 90'000, 0}}});
}

void DemoData::publicChat(DemoWriter &w)
{
    const struct
    {
        const char *name;
        const char *role;
        const char *text;
    } samples[] = {
        {"Ayşe Yıldırım", "user", "Günaydın, bugünkü deneme kaçta başlıyor?"},
        {"YÖNETİCİ", "admin", "Deneme saat 20:00'de başlıyor, herkese başarılar!"},
        {"Mehmet Çağlar", "user",
         "Paragraf sorularında ana düşünce ile yardımcı düşünceyi ayırmakta zorlanıyorum; "
         "hangi yöntemi önerirsiniz?"},
        {nullptr, nullptr, "Merhaba arkadaşlar"},
        {"Yönetim Duyurusu", "yonetici", "Yarın 10:00-11:00 arası bakım çalışması yapılacaktır."},
        {"Zeynep Ak", "user", "Teşekkürler 🙏"},
    };
    // Messages start at a fixed millisecond base and each is one minute (60000 ms) later than the
    // one before.
    qint64 created = 1760000000000;
    int i = 0;
    for (const auto &sample : samples) {
        Map message{{"text", utf8(sample.text)}, {"createdAt", millis(created)}};
        // The row with null name and role produces a message with only text and createdAt, the
        // case of a message without sender fields.
        if (sample.name)
            message.insert("displayName", utf8(sample.name));
        if (sample.role)
            message.insert("role", utf8(sample.role));
        // ++i runs before formatting, so IDs are sohbet1 to sohbet6.
        w.put(QStringLiteral("public_chat/sohbet%1").arg(++i), message);
        created += 60000;
    }
    // Turns on slow mode for the public chat.
    w.put(QStringLiteral("system_settings/chat_config"), {{"slowModeEnabled", true}});
}

void DemoData::blog(DemoWriter &w)
{
    const struct
    {
        const char *id;
        const char *name;
        const char *title;
        const char *status;
        bool mustChange;
        const char *password;
        int articles;
    } authors[] = {
        {"yazar1", "Ayşe Yılmaz", "Rehberlik & Motivasyon Yazarı", "active", true, "VtK7#mPq2xR", 0},
        {"yazar2", "Mert Kaya", "Matematik Eğitmeni", "active", false, nullptr, 14},
        {"yazar3", "Selin Öz", "PDR Uzmanı", "suspended", false, nullptr, 6},
        {"yazar4", "Deniz Ak", "Tarih Öğretmeni", "active", true, nullptr, 2},
    };
    // Authors get createdAt values one day (86400000 ms) apart, going back from a fixed base.
    qint64 created = 1765000000000;
    for (const auto &author : authors) {
        const QString id = QString::fromLatin1(author.id);
        // The author ID doubles as uid and as the local part of the generated email. tempPassword
        // is a null Value when the row has no password, so the field is present but empty.
        w.put(QStringLiteral("blog_authors/") + id,
              {{"uid", id},
               {"email", id + QStringLiteral("@veltora.com")},
               {"displayName", utf8(author.name)},
               {"title", utf8(author.title)},
               {"role", "yazar"},
               {"status", author.status},
               {"tempPassword", author.password ? Value(author.password) : Value()},
               {"mustChangePassword", author.mustChange},
               {"articleCount", author.articles},
               {"createdAt", millis(created)}});
        created -= 86400000;
    }
    const struct
    {
        const char *id;
        const char *title;
        const char *category;
        const char *author;
        int views;
    } articles[] = {
        {"m1", "KPSS'ye Son 30 Gün: Sınav Stresiyle Başa Çıkmak", "psikoloji", "Ayşe Yılmaz", 15234},
        {"m2", "Paragraf Sorularında Zaman Kazandıran Taktikler", "taktik", "Mert Kaya", 8120},
        {"m3", "Motivasyonunu Kaybetmeden Çalışma Planı Hazırlamak", "motivasyon", "Selin Öz", 3200},
        {"m4", "Türev Konusuna Sağlam Bir Giriş", "ders", "Mert Kaya", 940},
    };
    // The article timestamps restart from the same base as the authors and step back one hour per
    // article.
    created = 1765000000000;
    for (const auto &article : articles) {
        const QString path = QStringLiteral("articles/") + QString::fromLatin1(article.id);
        w.put(path, {{"title", utf8(article.title)},
                     {"summary", QStringLiteral("Sınav döneminde odaklanmayı kolaylaştıran, "
                                                "uygulanabilir öneriler.")},
                     {"content", QStringLiteral("<h2>Giriş</h2>\n<p>Sınava kalan son günlerde "
                                                "çalışma düzeni...</p>")},
                     {"category", article.category},
                     {"imageUrl", "https://img.veltora.com/kapak.png"},
                     {"tags", Array{"motivasyon", "sınav stresi", "planlama"}},
                     {"authorName", utf8(article.author)},
                     {"views", article.views},
                     {"reactions", Map{{"clap", 24}, {"heart", 51}, {"fire", 9}, {"bulb", 4}}},
                     {"createdAt", millis(created)}});
        created -= 3600000;
        // Every article gets one comment stored in its own comments subcollection under the
        // article path. The comment's time is taken after the decrement, from created + 600000 ms.
        w.put(path + QStringLiteral("/comments/yorum1"),
              {{"author", "Elif Demir"},
               {"text", QStringLiteral("Çok faydalı bir yazı olmuş, son bölümdeki "
                                       "öneriler işime yarayacak. Teşekkürler!")},
               {"createdAt", millis(created + 600000)}});
    }
}

void DemoData::blogReaders(DemoWriter &w)
{
    const char *subscribers[] = {"elif.demir@ornek.com", "burak.tas@ornek.com",
                                 "sevgi.aydin@ornek.com"};
    // Subscribers abone1 to abone3 are one day apart.
    qint64 created = 1765100000000;
    int i = 0;
    for (const char *email : subscribers) {
        w.put(QStringLiteral("newsletter_subscribers/abone%1").arg(++i),
              {{"email", email}, {"createdAt", millis(created)}});
        created -= 86400000;
    }
    const struct
    {
        const char *name;
        const char *question;
        const char *status;
    } questions[] = {
        {"Elif Demir", "Sabahları mı akşamları mı çalışmak daha verimli?", "pending"},
        {"Burak Taş", "Deneme netlerim düşünce motivasyonumu nasıl korurum?", "pending"},
        {"Sevgi Aydın", "KPSS'ye çalışırken işte de çalışıyorum; nasıl plan yapmalıyım?",
         "answered"},
    };
    // Guidance questions are stored as admin_requests with type guidance_question, rather than in
    // a separate collection. They are two hours (7200000 ms) apart, and only the third is marked
    // answered.
    created = 1765200000000;
    i = 0;
    for (const auto &question : questions) {
        w.put(QStringLiteral("admin_requests/rehberlik%1").arg(++i),
              {{"type", "guidance_question"},
               {"displayName", utf8(question.name)},
               {"question", utf8(question.question)},
               {"status", question.status},
               {"createdAt", millis(created)}});
        created -= 7200000;
    }
}

void DemoData::broadcasts(DemoWriter &w)
{
    // Captured once so the announcement's expiry is measured from the same instant.
    const QDateTime now = QDateTime::currentDateTime();
    // The team notice uses a server timestamp. The urgent alert below has no createdAt at all.
    w.put(QStringLiteral("admin_announcements/ekip-toplantisi"),
          {{"title", "HAFTALIK EKİP TOPLANTISI"},
           {"text", "Cuma 14:00'te içerik takvimi ve sınav dönemi yayınları konuşulacak."},
           {"color", "red"},
           {"active", true},
           {"createdAt", FieldValue::serverTimestamp()}});
    w.put(QStringLiteral("urgent_alerts/basvurular"),
          {{"title", "ÖSYM SINAV BAŞVURULARI BAŞLADI! ⚠️"},
           {"text", "Başvurunuzu son güne bırakmayın."},
           {"color", "amber"},
           {"active", true}});
    // Expires 20 hours (72000 s) after seeding, so it is still live during the session that
    // follows.
    w.put(QStringLiteral("announcements/haftalik-deneme"),
          {{"title", "Haftalık Online Deneme Sınavı Yayında! 📝"},
           {"text", "Hemen süreni başlat, gerçek sınav provanı yap ve sıralamadaki yerini gör."},
           {"expiresAt", Timestamp::fromDateTime(now.addSecs(20 * 3600))}});
}

void DemoData::decks(DemoWriter &w)
{
    const struct
    {
        const char *title;
        const char *group;
        const char *lesson;
        const char *color;
        const char *icon;
        int cards;
    } decks[] = {
        {"İnkılap Tarihi", "kpss", "Tarih", "ef4444", "59966", 14},
        {"Osmanlı Kuruluş Dönemi", "kpss", "Tarih", "ef4444", "59966", 6},
        {"İslamiyet Öncesi Türk Tarihi ve Kültür Medeniyet Özeti", "kpss", "Tarih", "ef4444",
         "59966", 9},
        {"Paragrafta Anlam", "kpss", "Türkçe", "38bdf8", "59602", 8},
        {"Anayasa Hukuku", "kpss", "Vatandaşlık", "8b5cf6", "59662", 5},
        {"Ekim Gündemi", "kpss", "Güncel Bilgiler", "14b8a6", "59290", 11},
        {"Türev ve İntegral", "yks", "Matematik", "f59e0b", "57930", 20},
    };
    // order runs from 1 and gives both the document ID (deste1 to deste7) and the stored order
    // field, so they match.
    int order = 1;
    for (const auto &deck : decks) {
        Array cards;
        // Card IDs are 1760000000000 + i as text, so every deck reuses the same sequence
        // ("1760000000000", "1760000000001", …). A card is unique only together with its deck ID.
        // The question text carries i + 1 as its number.
        for (int i = 0; i < deck.cards; ++i)
            cards.append(Map{{"id", QString::number(1760000000000 + i)},
                             {"question", QStringLiteral("Türkiye Büyük Millet Meclisi hangi "
                                                         "tarihte açılmıştır? (%1)")
                                              .arg(i + 1)},
                             {"answer", QStringLiteral("23 Nisan 1920'de Ankara'da "
                                                       "açılmıştır.")}});
        w.put(QStringLiteral("hap_bilgiler_decks/deste%1").arg(order),
              {{"title", utf8(deck.title)},
               {"examGroup", deck.group},
               {"lesson", utf8(deck.lesson)},
               {"color", deck.color},
               {"icon", deck.icon},
               {"order", order},
               {"cards", cards}});
        ++order;
    }
}

void DemoData::cardReports(DemoWriter &w)
{
    const struct
    {
        const char *deck;
        int card;
        const char *type;
        const char *explanation;
    } reports[] = {
        {"deste1", 0, "yanlis_bilgi", "Tarih 23 Nisan değil mi? Kartta yıl eksik görünüyor."},
        {"deste4", 2, "yazim_hatasi", "İkinci cümlede harf hatası var."},
    };
    // Each report rebuilds the card ID and question text with the same formulas decks uses, so the
    // card index must be below that deck's card count: deste1 index 0 gives ID "1760000000000" and
    // "(1)", and deste4 (8 cards) index 2 gives "(3)".
    qint64 created = 1765300000000;
    int i = 0;
    for (const auto &report : reports) {
        w.put(QStringLiteral("hap_bilgi_reports/kart-raporu%1").arg(++i),
              {{"deckId", report.deck},
               {"cardId", QString::number(1760000000000 + report.card)},
               {"question", QStringLiteral("Türkiye Büyük Millet Meclisi hangi tarihte "
                                           "açılmıştır? (%1)")
                                .arg(report.card + 1)},
               {"answer", "23 Nisan 1920'de Ankara'da açılmıştır."},
               {"reportType", report.type},
               {"explanation", utf8(report.explanation)},
               {"status", "pending"},
               {"timestamp", millis(created)}});
        created -= 3600000;
    }
}

void DemoData::dailyCards(DemoWriter &w)
{
    const struct
    {
        const char *title;
        const char *category;
        const char *tag;
        const char *color;
    } cards[] = {
        {"Orta Vadeli Program 2027-2029 Açıklandı", "EKONOMİ", "🔥 Öncelikli", "amber"},
        {"Anayasa Mahkemesi: Üye Sayısı ve Seçim Usulü", "VATANDAŞLIK", "⭐ Önemli", "purple"},
        {"UNESCO Dünya Mirası Listesine Giren Son Eserimiz", "KÜLTÜR", "💡 Hap Bilgi", "teal"},
        {"KPSS 2026 Başvuru Takvimi", "KPSS", "🎯 Sınav Taktiği", "cyan"},
    };
    // Cards kart1 to kart4 are one hour apart. Every card shares the same text, tip and date
    // string, and only title, category, tag and color vary.
    qint64 created = 1760000000000;
    int i = 0;
    for (const auto &card : cards) {
        w.put(QStringLiteral("daily_contents/kart%1").arg(++i),
              {{"title", utf8(card.title)},
               {"text", "Adayların bilmesi gereken güncel gelişmenin kısa "
                        "özeti; sınavda kavram sorusu olarak çıkabilir."},
               {"description", "Özet"},
               {"examQuestionTip", "Örnek Soru: Aşağıdakilerden hangisi doğrudur?"},
               {"category", utf8(card.category)},
               {"tag", utf8(card.tag)},
               {"hedefSinav", "herkes"},
               {"color", card.color},
               {"date", "2026-12-14"},
               {"likes", 0},
               {"createdAt", millis(created)}});
        created -= 3600000;
    }
}

void DemoData::polls(DemoWriter &w)
{
    // votes maps a user key to the index of the chosen option: here two votes go to option 0 and
    // one to option 1.
    w.put(QStringLiteral("polls/anket1"), {{"question", "Deneme sınavları hangi gün yapılsın?"},
                                           {"options", Array{"Cumartesi", "Pazar"}},
                                           {"target", "all"},
                                           {"votes", Map{{"u1", 0}, {"u2", 1}, {"u3", 0}}},
                                           {"status", "active"},
                                           {"createdAt", millis(1760000000000)}});
    // Targets a single exam code instead of all members. Its one vote points at index 2 of its
    // four options.
    w.put(QStringLiteral("polls/anket2"),
          {{"question", "En çok zorlandığınız KPSS dersi hangisi?"},
           {"options", Array{"Tarih", "Coğrafya", "Matematik", "Türkçe"}},
           {"target", "kpss_lisans"},
           {"votes", Map{{"u1", 2}}},
           {"status", "active"},
           {"createdAt", millis(1750000000000)}});
}

void DemoData::schedules(DemoWriter &w)
{
    // One weekly plan for a single exam type. days is an array of maps, each holding that day's
    // subject list, with two to four subjects per day.
    w.put(QStringLiteral("schedules/kpss_lisans"),
          {{"days", Array{Map{{"subjects", Array{"Temel Kavramlar", "Tarih", "Coğrafya"}}},
                          Map{{"subjects", Array{"Rasyonel Sayılar", "Vatandaşlık"}}},
                          Map{{"subjects",
                               Array{"Paragraf", "Problemler", "İslamiyet Öncesi", "İklim"}}}}}});
}

void DemoData::practiceTests(DemoWriter &w)
{
    // Stored under kWaitingTest so questionReports can point at this pending test by ID.
    w.put(QStringLiteral("practice_tests/") + kWaitingTest,
          sampleTest("KPSS Tarih - İlk Türk Devletleri", "kpss_lisans", "tarih", "orta",
                     "Ayşe Yılmaz", "uid-ayse",
                     {{"status", "pending_approval"}, {"isApproved", false}}));
    // The approved case, with a different author and exam type.
    w.put(QStringLiteral("practice_tests/test-yks-fizik-hareket"),
          sampleTest("YKS Fizik - Hareket ve Kuvvet", "yks_sayisal", "fizik", "zor", "Can Kaya",
                     "uid-can", {{"status", "approved"}, {"isApproved", true}}));
    // The rejected case. It is the only test whose state adds a rejectionReason.
    w.put(QStringLiteral("practice_tests/test-kpss-cografya-iklim"),
          sampleTest("KPSS Coğrafya - İklim", "kpss_onlisans", "cografya", "kolay", "Ayşe Yılmaz",
                     "uid-ayse",
                     {{"status", "rejected"},
                      {"isApproved", false},
                      {"rejectionReason", "4. sorunun cevabı hatalı"}}));
}

void DemoData::questionReports(DemoWriter &w)
{
    // Only this report carries testId. Its questionIndex 1 matches the generated "Soru 2", because
    // sampleTest numbers questions from index + 1.
    w.put(QStringLiteral("admin_requests/soru-raporu1"),
          {{"type", "question_report"},
           {"testId", kWaitingTest},
           {"testTitle", "KPSS Tarih - İlk Türk Devletleri"},
           {"questionIndex", 1},
           {"questionText", "Soru 2"},
           {"reason", "Yanlış cevap"},
           {"note", "Doğru cevap C olmalı, çözüm de eksik."},
           {"reporterName", "Zeynep Kaya"},
           {"createdAt", FieldValue::serverTimestamp()}});
    // A report flagged through isShakeReport. It names its test only by title and its reporter by
    // email, with questionIndex 0 matching "Soru 1".
    w.put(QStringLiteral("admin_requests/soru-raporu2"),
          {{"type", "shake_report"},
           {"isShakeReport", true},
           {"testTitle", "YKS Fizik - Hareket ve Kuvvet"},
           {"questionIndex", 0},
           {"questionText", "Soru 1"},
           {"reason", "Görsel hatası"},
           {"reporterEmail", "ismail@ornek.com"},
           {"createdAt", FieldValue::serverTimestamp()}});
    // A resolved report in a third type spelling, carrying userComment instead of reason and note.
    w.put(QStringLiteral("admin_requests/soru-raporu3"),
          {{"type", "soru_raporu"},
           {"status", "resolved"},
           {"testTitle", "KPSS Coğrafya - İklim"},
           {"questionText", "Karasal iklimin görüldüğü bölge hangisidir?"},
           {"userComment", "Şıklar birbirine çok benziyor"},
           {"createdAt", FieldValue::serverTimestamp()}});
}

void DemoData::practiceExams(DemoWriter &w)
{
    // Two shared questions whose correctOption is 0 and 1, with empty solutions.
    Array examQuestions;
    for (int i = 0; i < 2; ++i) {
        examQuestions.append(Map{{"question", QStringLiteral("Deneme sorusu %1").arg(i + 1)},
                                 {"options", Array{"Söğüt", "Bilecik", "Bursa", "İznik", "Edirne"}},
                                 {"correctOption", i},
                                 {"solution", ""}});
    }
    // releaseDate is built from a QDateTime with no time zone given, so Qt reads it as local time
    // of the machine that seeds.
    w.put(QStringLiteral("practice_exams/kpss-genel-kultur-1"),
          {{"title", "KPSS Genel Kültür Deneme 1"},
           {"description", "Tarih, coğrafya ve vatandaşlık"},
           {"examType", "kpss_lisans"},
           {"releaseDate", Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 1), QTime(10, 30)))},
           {"durationMinutes", 130},
           {"questions", examQuestions},
           {"lastUpdated", FieldValue::serverTimestamp()}});
    // Passes nullptr for examType and releaseDate and an empty question list, covering an exam
    // with no type, no schedule and no questions.
    w.put(QStringLiteral("practice_exams/yks-turkce"),
          {{"title", "YKS Türkçe Deneme"},
           {"description", "Kısa deneme"},
           {"examType", nullptr},
           {"releaseDate", nullptr},
           {"durationMinutes", 40},
           {"questions", Array{}},
           {"lastUpdated", FieldValue::serverTimestamp()}});
}

void DemoData::staffTasks(DemoWriter &w)
{
    // Every task goes from the manager record to the admin record, so targetUid is the uid
    // writeAll gave a users document.
    const Staff from = manager();
    const Staff to = admin();
    const struct
    {
        const char *title;
        const char *detail;
        const char *status;
    } tasks[] = {
        {"Haftalık soru bankası raporunu hazırla",
         "KPSS Lisans testlerinde bildirilen hataları kontrol edip düzeltilen soruların "
         "listesini cuma gününe kadar paylaşın.",
         "pending"},
        {"Yeni duyuru metnini gözden geçir", "", "pending"},
        {"Video kapaklarını güncelle", "Eksik 12 kapak görseli tamamlandı.", "completed"},
    };
    // Task times are in seconds and step back one day per task.
    qint64 created = 1'765'000'000;
    int i = 0;
    for (const auto &task : tasks) {
        // The second task has an empty description, and only the third is completed.
        w.put(QStringLiteral("admin_tasks/gorev%1").arg(++i),
              {{"targetUid", to.uid},
               {"senderUid", from.uid},
               {"senderName", from.displayName},
               {"title", utf8(task.title)},
               {"description", utf8(task.detail)},
               {"status", task.status},
               {"createdAt", Timestamp{created, 0}}});
        created -= 86'400;
    }
}

void DemoData::staffChat(DemoWriter &w)
{
    const Staff head = manager();
    const Staff staff = admin();
    // Kept as a named map because the reply below embeds a full copy of it as replyTo.
    const Map first{{"text", QStringLiteral("Yarınki yayın planını herkes kontrol etsin lütfen.")},
                    {"createdAt", Timestamp{1'765'000'000, 0}},
                    {"displayName", head.displayName},
                    {"uid", head.uid},
                    {"role", head.role},
                    {"nameColor", "#F59E0B"}};
    w.put(QStringLiteral("admin_private_chat/mesaj1"), first);
    // Sent 600 s after the first message, by the other staff record, with its own name color.
    // replyTo holds the whole quoted message map, not just its ID.
    w.put(QStringLiteral("admin_private_chat/mesaj2"),
          {{"text", QStringLiteral("Kontrol ettim; iki kapak görseli eksik, "
                                   "akşam tamamlayıp yayına alacağım.")},
           {"createdAt", Timestamp{1'765'000'600, 0}},
           {"displayName", staff.displayName},
           {"uid", staff.uid},
           {"role", staff.role},
           {"nameColor", "#38BDF8"},
           {"replyTo", first}});
    // Sent 300 s after the reply, by the head manager again.
    w.put(QStringLiteral("admin_private_chat/mesaj3"), {{"text", QStringLiteral("Teşekkürler 👍")},
                                                        {"createdAt", Timestamp{1'765'000'900, 0}},
                                                        {"displayName", head.displayName},
                                                        {"uid", head.uid},
                                                        {"role", head.role},
                                                        {"nameColor", "#F59E0B"}});
}

void DemoData::promoCodes(DemoWriter &w)
{
    const struct
    {
        const char *code;
        const char *type;
        // value is a Value so points codes can hold a number and title codes a string in the same
        // table.
        Value value;
        int uses;
    } codes[] = {
        {"YAZ2026", "points", 250, 12},
        {"HEDIYE", "title", QStringLiteral("Kantin Şampiyonu"), 0},
        {"BAYRAM50", "points", 50, 100},
        {"ÖĞRETMENLERGÜNÜ", "title", QStringLiteral("Çalışkan Öğrenci"), 37},
    };
    qint64 created = 1765700000000;
    for (const auto &code : codes) {
        // The code itself is the document ID. It goes through utf8 because one code contains
        // non-ASCII letters. maxUses is 100 for all codes, so the BAYRAM50 row, with 100 uses, is
        // already at its limit.
        w.put(QStringLiteral("promo_codes/") + utf8(code.code), {{"type", code.type},
                                                                 {"value", code.value},
                                                                 {"maxUses", 100},
                                                                 {"currentUses", code.uses},
                                                                 {"status", "active"},
                                                                 {"createdAt", millis(created)}});
        created -= 3600000;
    }
}

void DemoData::storeItems(DemoWriter &w)
{
    // Items are keyed by ASCII IDs. Names and emoji icons go through utf8.
    const struct
    {
        const char *id;
        const char *name;
        const char *type;
        int price;
        const char *icon;
        bool premium;
    } items[] = {
        {"frame_gold", "Altın Çerçeve", "frame", 250, "🖼️", true},
        {"avatar_owl", "Bilge Baykuş", "avatar", 120, "🦉", false},
        {"color_cyan", "Camgöbeği İsim", "color", 90, "🎨", false},
        {"title_master", "Matematik Ustası", "title", 500, "🏆", true},
        {"frame_fire", "Ateş Çerçevesi", "frame", 300, "🔥", false},
        {"color_gold", "Altın İsim", "color", 150, "✨", true},
    };
    qint64 created = 1765700000000;
    for (const auto &item : items) {
        // imageUrl is written as an empty Value, so every item has the field but no picture, and
        // the icon stands in visually. createdAt steps back one hour per item.
        w.put(QStringLiteral("store_items/") + QString::fromLatin1(item.id),
              {{"name", utf8(item.name)},
               {"type", item.type},
               {"price", item.price},
               {"icon", utf8(item.icon)},
               {"desc", QStringLiteral("Profilinde öne çıkman için özel ürün.")},
               {"isPremium", item.premium},
               {"imageUrl", Value()},
               {"createdAt", millis(created)}});
        created -= 3600000;
    }
}

// coverUrl is optional. When it holds a callable it is asked once per video with that video's ID,
// and its result is stored as coverUrl.
void DemoData::videos(DemoWriter &w, const std::function<QString(const QString &)> &coverUrl)
{
    const struct
    {
        const char *id;
        const char *title;
        const char *instructor;
        const char *subject;
        const char *exam;
        const char *duration;
        qint64 views;
        bool isFree;
        int price;
    } samples[] = {
        {"kpssTarih01", "KPSS Tarih - İslamiyet Öncesi Türk Tarihi", "Ayşe Yılmaz", "Tarih", "kpss",
         "48:12", 15400, true, 0},
        {"yksMatemat1", "TYT Matematik - Problemler Kampı 1. Ders", "Mert Kaya", "Matematik", "yks",
         "1:02:03", 2345678, false, 40},
        {"allTurkce01", "Paragrafta Anlam ve Yorum Teknikleri", "Veltora Eğitmeni", "Türkçe", "all",
         "24:15", 999, true, 0},
        {"kpssCograf1", "Türkiye'nin İklimi ve Bitki Örtüsü", "Deniz Ak", "Coğrafya", "kpss",
         "35:40", 48210, false, 25},
        {"kpssVatand1", "Anayasa Hukukuna Giriş", "Selin Öz", "Vatandaşlık", "kpss", "29:05", 7300,
         true, 0},
        {"allGuncel01", "Ekim Ayı Güncel Bilgiler Özeti", "Veltora Eğitmeni", "Güncel Bilgiler",
         "all", "18:30", 126000, true, 0},
    };
    qint64 created = 1760000000000;
    for (const auto &sample : samples) {
        // The same ASCII ID is used as document ID, id field and youtubeVideoId.
        const QString id = QString::fromLatin1(sample.id);
        Map video{{"id", id},
                  {"youtubeVideoId", id},
                  {"title", utf8(sample.title)},
                  {"instructor", utf8(sample.instructor)},
                  {"subject", utf8(sample.subject)},
                  {"examType", QString::fromLatin1(sample.exam)},
                  {"durationText", QString::fromLatin1(sample.duration)},
                  {"viewsCount", sample.views},
                  {"description", QStringLiteral("Konu anlatımı ve soru çözümü.")},
                  {"takeaways",
                   Array{QStringLiteral("Konu özeti"), QStringLiteral("Çıkmış sorular")}},
                  {"isFree", sample.isFree},
                  {"price", sample.price},
                  {"sourceType", "youtube"},
                  {"createdAt", millis(created)}};
        // An empty std::function is false, so no coverUrl field is written and the lookup is never
        // called.
        if (coverUrl)
            video.insert(QStringLiteral("coverUrl"), coverUrl(id));
        // Each video's createdAt is one hour earlier than the previous. The decrement comes after
        // the map is built, so the first video keeps the base time.
        created -= 3600000;
        w.put(QStringLiteral("academy_videos/") + id, video);
    }
}

} // namespace veltora::tools
