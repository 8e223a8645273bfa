-- The book lv.mdb: tables, indexes and the starting rows of a first run.
-- Types keep the old Jet meaning: text compares without case, yes/no is 0/1,
-- currency is whole ten-thousandths, dates are ISO text "YYYY-MM-DD HH:MM:SS".
-- Rows have no key of their own: the program finds them by their fields and SQLite's rowid.
-- Every statement ends with a semicolon at the end of its line; only a trigger's body holds more.

-- The seller's own book: one row per listing (templates and copies included)
-- and one further row per sale transaction of a listing.
CREATE TABLE seller (
    item TEXT COLLATE NOCASE,
    username TEXT COLLATE NOCASE,
    site TEXT COLLATE NOCASE,
    siteid INTEGER,
    auction_type TEXT COLLATE NOCASE,
    -- Whole transaction numbers beyond 32 bits, Null on rows made in the program, 0 on imported listing rows.
    transactionid INTEGER,
    Duplicated INTEGER NOT NULL DEFAULT 0,
    Title TEXT COLLATE NOCASE,
    subtitle TEXT COLLATE NOCASE,
    Description1 TEXT COLLATE NOCASE,
    category TEXT COLLATE NOCASE,
    -- Text: the category tree writes digits, the imports numbers.
    category_no TEXT COLLATE NOCASE,
    category_no2 TEXT COLLATE NOCASE,
    -- Text: the duration list offers "GTC" beside the day counts.
    Length TEXT COLLATE NOCASE,
    start TEXT,
    "End" TEXT,
    quantity INTEGER,
    quantity_sold INTEGER,
    Minbid INTEGER,
    Reserve INTEGER,
    buyitnow INTEGER,
    Price INTEGER,
    No_bids INTEGER,
    Reserve_met INTEGER NOT NULL DEFAULT 0,
    picurl TEXT COLLATE NOCASE,
    pic_location TEXT COLLATE NOCASE,
    pic_location1 TEXT COLLATE NOCASE,
    pic_location2 TEXT COLLATE NOCASE,
    pic_location3 TEXT COLLATE NOCASE,
    pic_location4 TEXT COLLATE NOCASE,
    pic_location5 TEXT COLLATE NOCASE,
    pic_name TEXT COLLATE NOCASE,
    template INTEGER NOT NULL DEFAULT 0,
    pending INTEGER NOT NULL DEFAULT 0,
    Bulk_list INTEGER NOT NULL DEFAULT 0,
    Bulk_list_siteid INTEGER,
    Bulk_data TEXT COLLATE NOCASE,
    -- The UUID of the row's listing while eBay's answer is not yet recorded, on every road: sent again, eBay lists nothing twice.
    post_uuid TEXT,
    -- The site and duration the first send under post_uuid whose answer is unknown went with: what a 488 records when eBay's own record cannot be read.
    post_siteid INTEGER,
    post_length TEXT,
    -- The same for a relist of the row's item.
    relist_uuid TEXT,
    -- A tagged listing's own preferences (format, site, upgrades, shipping ...), one JSON object; Null for none.
    listing_prefs TEXT,
    rating REAL,
    lastupdated TEXT,
    Id TEXT COLLATE NOCASE,
    email TEXT COLLATE NOCASE,
    name TEXT COLLATE NOCASE,
    address TEXT COLLATE NOCASE,
    pay_method TEXT COLLATE NOCASE,
    tracking_no TEXT COLLATE NOCASE,
    Comments TEXT COLLATE NOCASE,
    status_log TEXT COLLATE NOCASE,
    Status_date TEXT,
    Completed INTEGER NOT NULL DEFAULT 0,
    Contact INTEGER NOT NULL DEFAULT 0,
    Response INTEGER NOT NULL DEFAULT 0,
    Payment INTEGER NOT NULL DEFAULT 0,
    Trans_comp INTEGER NOT NULL DEFAULT 0,
    Feedback INTEGER NOT NULL DEFAULT 0,
    -- A LeaveFeedback whose answer was lost: eBay may have posted it.
    feedback_unanswered INTEGER NOT NULL DEFAULT 0,
    -- The marks (kind and words) of letters about this auction whose sending
    -- lost the mail server's answer, one a line: the server may have them.
    letter_unanswered TEXT,
    -- The marks of letters about this auction that went or are recorded as
    -- sent, one a line: none goes again without a question.
    letter_sent TEXT,
    taxable INTEGER NOT NULL DEFAULT 0,
    ship_cost INTEGER,
    insure_cost INTEGER,
    price_tax INTEGER,
    ship_tax INTEGER,
    insure_tax INTEGER,
    total_tax INTEGER,
    total_charges INTEGER,
    total_purchase INTEGER,
    cost INTEGER,
    actual_ship_cost INTEGER,
    actual_insure_cost INTEGER,
    actual_other_cost INTEGER,
    actual_price_tax INTEGER,
    actual_ship_tax INTEGER,
    actual_insure_tax INTEGER,
    actual_other_tax INTEGER,
    actual_total_tax INTEGER,
    apply_costpricetax INTEGER NOT NULL DEFAULT 0,
    apply_actualshiptax INTEGER NOT NULL DEFAULT 0,
    apply_actualinsuretax INTEGER NOT NULL DEFAULT 0,
    apply_actualothertax INTEGER NOT NULL DEFAULT 0,
    -- eBay fees: running sums of the applied account entries, credits negative, Null until a fee is applied.
    fee_insertion INTEGER,
    fee_credit_insertion INTEGER,
    fee_final_value INTEGER,
    fee_final_value_fixed INTEGER,
    fee_gallery INTEGER,
    fee_featured_plus INTEGER,
    fee_10day INTEGER,
    fee_picture INTEGER,
    fee_nosale_credit INTEGER,
    fee_picturepack INTEGER,
    fee_reserve INTEGER,
    fee_reserve_credit INTEGER,
    fee_bold INTEGER,
    fee_highlight INTEGER,
    fee_home INTEGER,
    fee_scheduled INTEGER,
    fee_Gift_Services INTEGER,
    fee_Listing_Designer INTEGER,
    fee_bin INTEGER,
    -- The account entry numbers already applied, so that none is applied twice.
    fee_ref_no TEXT COLLATE NOCASE,
    -- 1 on a listing row whose item has sale rows of the same account: the
    -- view total leaves its price out, as the sales are counted. Kept by the
    -- triggers below, whoever writes the rows.
    has_sales INTEGER NOT NULL DEFAULT 0,
    -- A sale row's currency as eBay gave its price ("EUR"), the listing's: siteid
    -- holds the buyer's site, whose currency may be another. Null on other rows.
    currency TEXT COLLATE NOCASE
);

-- The buyer's book: items of other sellers watched, bid on, won or lost.
-- name, address, Seller_id and Seller_email describe the seller, Id and email the high bidder.
CREATE TABLE Bidder (
    item TEXT COLLATE NOCASE,
    username TEXT COLLATE NOCASE,
    site TEXT COLLATE NOCASE,
    siteid INTEGER,
    auction_type TEXT COLLATE NOCASE,
    transactionid INTEGER,
    Duplicated INTEGER NOT NULL DEFAULT 0,
    Title TEXT COLLATE NOCASE,
    Description1 TEXT COLLATE NOCASE,
    category TEXT COLLATE NOCASE,
    Length TEXT COLLATE NOCASE,
    start TEXT,
    "End" TEXT,
    quantity INTEGER,
    Minbid INTEGER,
    Reserve INTEGER,
    Price INTEGER,
    maxbid INTEGER,
    ship_cost INTEGER,
    cost INTEGER,
    No_bids INTEGER,
    Reserve_met INTEGER NOT NULL DEFAULT 0,
    Pic_location TEXT COLLATE NOCASE,
    Pic_name TEXT COLLATE NOCASE,
    lastupdated TEXT,
    Id TEXT COLLATE NOCASE,
    email TEXT COLLATE NOCASE,
    Seller_id TEXT COLLATE NOCASE,
    Seller_email TEXT COLLATE NOCASE,
    name TEXT COLLATE NOCASE,
    address TEXT COLLATE NOCASE,
    pay_method TEXT COLLATE NOCASE,
    tracking_no TEXT COLLATE NOCASE,
    Comments TEXT COLLATE NOCASE,
    status_log TEXT COLLATE NOCASE,
    Status_date TEXT,
    Completed INTEGER NOT NULL DEFAULT 0,
    Contact INTEGER NOT NULL DEFAULT 0,
    Response INTEGER NOT NULL DEFAULT 0,
    Payment INTEGER NOT NULL DEFAULT 0,
    Trans_comp INTEGER NOT NULL DEFAULT 0,
    Feedback INTEGER NOT NULL DEFAULT 0,
    -- A LeaveFeedback whose answer was lost: eBay may have posted it.
    feedback_unanswered INTEGER NOT NULL DEFAULT 0,
    -- The marks (kind and words) of letters about this auction whose sending
    -- lost the mail server's answer, one a line: the server may have them.
    letter_unanswered TEXT,
    -- The marks of letters about this auction that went or are recorded as
    -- sent, one a line: none goes again without a question.
    letter_sent TEXT,
    watching INTEGER NOT NULL DEFAULT 0,
    activelist INTEGER NOT NULL DEFAULT 0,
    -- The buyer grid has a column bound to it, nothing else uses it here.
    Bulk_list INTEGER NOT NULL DEFAULT 0
);

-- One row per eBay account. The token and passwords stay empty here: they live in the secret store.
CREATE TABLE setup (
    Userid TEXT COLLATE NOCASE,
    password TEXT COLLATE NOCASE,
    UserEmail TEXT COLLATE NOCASE,
    name TEXT COLLATE NOCASE,
    address TEXT COLLATE NOCASE,
    Location TEXT COLLATE NOCASE,
    Signiture TEXT COLLATE NOCASE,
    Sale_conditions TEXT COLLATE NOCASE,
    Rec_payment_comment TEXT COLLATE NOCASE,
    Goods_sent_comment TEXT COLLATE NOCASE,
    Bidder_comments TEXT COLLATE NOCASE,
    Sent_payment_comment TEXT COLLATE NOCASE,
    Goods_received_comment TEXT COLLATE NOCASE,
    feedback_request TEXT COLLATE NOCASE,
    description_footer TEXT COLLATE NOCASE,
    smtphost TEXT COLLATE NOCASE,
    pophost TEXT COLLATE NOCASE,
    emailusername TEXT COLLATE NOCASE,
    emailpassword TEXT COLLATE NOCASE,
    mailconnecttype INTEGER,
    mapi_compliant INTEGER NOT NULL DEFAULT 0,
    referralenabled INTEGER NOT NULL DEFAULT 0,
    -- A percentage such as 8.25, so not a whole number.
    taxrate REAL,
    taxprice INTEGER NOT NULL DEFAULT 0,
    taxshipping INTEGER NOT NULL DEFAULT 0,
    taxinsurance INTEGER NOT NULL DEFAULT 0,
    taxstate TEXT COLLATE NOCASE,
    ship_cost_in_stax TEXT COLLATE NOCASE,
    countrylocation INTEGER,
    sell_format TEXT COLLATE NOCASE,
    galleryitem INTEGER NOT NULL DEFAULT 0,
    galleryfeatured TEXT COLLATE NOCASE,
    boldtitle TEXT COLLATE NOCASE,
    featured TEXT COLLATE NOCASE,
    catfeatured TEXT COLLATE NOCASE,
    private TEXT COLLATE NOCASE,
    highlight TEXT COLLATE NOCASE,
    giftwrap TEXT COLLATE NOCASE,
    expresship TEXT COLLATE NOCASE,
    shiptorecipient TEXT COLLATE NOCASE,
    usecheckout TEXT COLLATE NOCASE,
    buyer_edit_total TEXT COLLATE NOCASE,
    listregionally TEXT COLLATE NOCASE,
    payoption TEXT COLLATE NOCASE,
    shippay TEXT COLLATE NOCASE,
    shipto TEXT COLLATE NOCASE,
    shipregion TEXT COLLATE NOCASE,
    counter_type TEXT COLLATE NOCASE,
    gifticon TEXT COLLATE NOCASE,
    shipfee INTEGER,
    exshipfee INTEGER,
    insurancefee INTEGER,
    returnpolicy TEXT COLLATE NOCASE,
    ebay_image_loc TEXT COLLATE NOCASE,
    ftphost TEXT COLLATE NOCASE,
    ftplogonname TEXT COLLATE NOCASE,
    ftplogonpass TEXT COLLATE NOCASE,
    ftpaccount TEXT COLLATE NOCASE,
    ftpdirectory TEXT COLLATE NOCASE,
    ebaytkn TEXT COLLATE NOCASE,
    tknexp TEXT COLLATE NOCASE
);

-- Exactly one row of program-wide values.
CREATE TABLE Misc (
    -- eBay time minus local time.
    Ebay_hour_difference INTEGER,
    Ebay_minute_difference INTEGER,
    servername_import TEXT COLLATE NOCASE,
    servername_import1 TEXT COLLATE NOCASE,
    servername_desc TEXT COLLATE NOCASE,
    servername_email TEXT COLLATE NOCASE,
    servername_dutch TEXT COLLATE NOCASE,
    servername_fees TEXT COLLATE NOCASE,
    servername_ebaymotors TEXT COLLATE NOCASE,
    fontsizing INTEGER NOT NULL DEFAULT 0,
    refurl TEXT COLLATE NOCASE
);

-- Queued letters, the letter being printed, and saved feedback comments (username Null).
CREATE TABLE Bulk (
    -- Declared so VACUUM and copies keep it: the status notes point at it.
    id INTEGER PRIMARY KEY,
    emailtext TEXT COLLATE NOCASE,
    emailtext_to TEXT COLLATE NOCASE,
    emailtext_subject TEXT COLLATE NOCASE,
    username TEXT COLLATE NOCASE,
    site TEXT COLLATE NOCASE,
    bulkmail INTEGER NOT NULL DEFAULT 0,
    sendcc INTEGER NOT NULL DEFAULT 0,
    copyt_comments INTEGER NOT NULL DEFAULT 0,
    printletter INTEGER NOT NULL DEFAULT 0,
    feedback_comment TEXT COLLATE NOCASE,
    -- Its last sending lost the mail server's answer: it may have gone.
    send_unanswered INTEGER NOT NULL DEFAULT 0
);

-- Status notes of a queued letter: bulk_id is its Bulk row's id.
CREATE TABLE bulkstatuslog (
    auction_number TEXT COLLATE NOCASE,
    status_log_note TEXT COLLATE NOCASE,
    auction_type TEXT COLLATE NOCASE,
    emailtext_subject TEXT COLLATE NOCASE,
    emailto TEXT COLLATE NOCASE,
    bulk_id INTEGER
);
CREATE INDEX bulkstatuslog_bulk_id ON bulkstatuslog (bulk_id);

-- eBay's category tree, per site.
CREATE TABLE Categories (
    Categoryid INTEGER,
    CategoryParentId INTEGER,
    CategoryLevel INTEGER,
    CategoryName TEXT COLLATE NOCASE,
    -- Kept as the category file gives it, nothing reads it.
    LeafCategory TEXT COLLATE NOCASE,
    AppSiteId INTEGER
);

-- One row per site: the last category import.
CREATE TABLE CategoryUpdate (
    siteId INTEGER,
    categories_last_updated TEXT COLLATE NOCASE,
    category_total INTEGER
);

-- View counts and totals are answered from the index alone: every status filter is in it, Price and has_sales,
-- and the sites that tell the total's currencies.
CREATE INDEX seller_view_status ON seller (username, site, Completed, Trans_comp, pending, template, Price, has_sales, siteid, Bulk_list_siteid, currency);
-- Unsubmitted and template views, which do not filter on Completed.
CREATE INDEX seller_view_pending ON seller (username, site, pending, template, Price, has_sales, siteid, Bulk_list_siteid, currency);
-- The first screen of a view, newest end first.
CREATE INDEX seller_view_end ON seller (username, site, "End");
-- A sales report over a period, in end order: its first page without sorting the
-- whole period, and a page far in read from its own row on.
CREATE INDEX seller_report_end ON seller (username, "End");
-- The contact summary and days since ended, in their own orders: their first page
-- without sorting every finished auction, and a page far in read from its own row on.
CREATE INDEX seller_report_contact ON seller (username, Completed, Trans_comp, Contact, Response, Payment, Status_date);
CREATE INDEX seller_report_title ON seller (username, Completed, Title, "End");
-- The first screen of a view sorted by price (a header click on a million rows).
CREATE INDEX seller_view_price ON seller (username, site, Price);
-- The templates and the unsubmitted listings a page at a time in End or Price order: a few rows of a large
-- account, which a page along the two indexes above finds only past every other row of the account.
CREATE INDEX seller_view_template_end ON seller (username, site, "End") WHERE template = 1;
CREATE INDEX seller_view_unsubmitted_end ON seller (username, site, "End") WHERE pending = 1;
CREATE INDEX seller_view_template_price ON seller (username, site, Price) WHERE template = 1;
CREATE INDEX seller_view_unsubmitted_price ON seller (username, site, Price) WHERE pending = 1;
-- The three views of listings by their end, in End order: a page of one of them passes no row of the others (an
-- account whose running listings end after thousands of ended ones, read from its oldest end).
CREATE INDEX seller_view_running_end ON seller (username, site, "End") WHERE Completed = 0 AND pending = 0;
CREATE INDEX seller_view_ended_end ON seller (username, site, "End") WHERE Completed = 1 AND Trans_comp = 0 AND pending = 0;
CREATE INDEX seller_view_completed_end ON seller (username, site, "End") WHERE Completed = 1 AND Trans_comp = 1 AND pending = 0;
-- Listing rows by item and account, sale rows by item, account and transaction.
CREATE INDEX seller_item ON seller (item, username, transactionid);
-- All rows of one buyer: letters, buyer totals, invoices.
CREATE INDEX seller_email ON seller (email);

-- has_sales of the rows that share an item and account with a row written:
-- a sale row added, removed, or given another item, account or transaction
-- id changes it on its listing rows; a listing row gets its own.
CREATE TRIGGER seller_has_sales_insert AFTER INSERT ON seller BEGIN
    UPDATE seller SET has_sales = (IFNULL(transactionid, 0) = 0 AND EXISTS (SELECT 1 FROM seller AS sale WHERE sale.item = seller.item AND sale.username = seller.username AND sale.transactionid <> 0))
    WHERE (rowid = NEW.rowid OR (NEW.transactionid <> 0 AND item = NEW.item AND username = NEW.username))
    AND has_sales IS NOT (IFNULL(transactionid, 0) = 0 AND EXISTS (SELECT 1 FROM seller AS sale WHERE sale.item = seller.item AND sale.username = seller.username AND sale.transactionid <> 0));
END;
CREATE TRIGGER seller_has_sales_delete AFTER DELETE ON seller WHEN OLD.transactionid <> 0 BEGIN
    UPDATE seller SET has_sales = EXISTS (SELECT 1 FROM seller AS sale WHERE sale.item = seller.item AND sale.username = seller.username AND sale.transactionid <> 0)
    WHERE item = OLD.item AND username = OLD.username AND has_sales <> 0;
END;
CREATE TRIGGER seller_has_sales_update AFTER UPDATE OF item, username, transactionid, has_sales ON seller
WHEN OLD.item IS NOT NEW.item OR OLD.username IS NOT NEW.username OR OLD.transactionid IS NOT NEW.transactionid OR OLD.has_sales IS NOT NEW.has_sales BEGIN
    UPDATE seller SET has_sales = (IFNULL(transactionid, 0) = 0 AND EXISTS (SELECT 1 FROM seller AS sale WHERE sale.item = seller.item AND sale.username = seller.username AND sale.transactionid <> 0))
    WHERE (rowid = NEW.rowid OR (item = OLD.item AND username = OLD.username) OR (item = NEW.item AND username = NEW.username))
    AND has_sales IS NOT (IFNULL(transactionid, 0) = 0 AND EXISTS (SELECT 1 FROM seller AS sale WHERE sale.item = seller.item AND sale.username = seller.username AND sale.transactionid <> 0));
END;
-- A listing's attempt whose answer is recorded takes what its first send went with along.
CREATE TRIGGER seller_post_answered AFTER UPDATE OF post_uuid ON seller
WHEN NEW.post_uuid IS NULL AND (NEW.post_siteid IS NOT NULL OR NEW.post_length IS NOT NULL) BEGIN
    UPDATE seller SET post_siteid = NULL, post_length = NULL WHERE rowid = NEW.rowid;
END;

-- Every buyer view filters on watching first.
CREATE INDEX Bidder_view_status ON Bidder (username, site, watching, Completed, Trans_comp, Price, siteid);
CREATE INDEX Bidder_view_end ON Bidder (username, site, "End");
-- The AE order a page at a time: the rowid, which breaks its ties, follows Completed here.
CREATE INDEX Bidder_view_ended ON Bidder (username, site, watching, Completed);
CREATE INDEX Bidder_item ON Bidder (item, username);
CREATE INDEX Bidder_seller_email ON Bidder (Seller_email);

-- Not unique: a new account's row is saved before its id is typed.
CREATE INDEX setup_userid ON setup (Userid);

-- The tree loader reads one level of one site at a time, by name.
CREATE INDEX Categories_site_level ON Categories (AppSiteId, CategoryLevel, CategoryName);
CREATE INDEX Categories_site_id ON Categories (AppSiteId, Categoryid);

-- Starting rows of a first run.
INSERT INTO Misc (Ebay_hour_difference, Ebay_minute_difference, servername_import, servername_import1, servername_desc, servername_email, servername_dutch, servername_fees, servername_ebaymotors, fontsizing, refurl)
VALUES (0, 0, 'cgi.ebay.com', 'cgi.ebay.com', 'cgi.ebay.com', 'cgi.ebay.com', 'cgi.ebay.com', 'https://cgi3.ebay.com/aw-cgi/', 'cgi.ebaymotors.com', 0, NULL);

-- The placeholder account that sends the first run through the setup wizard.
INSERT INTO setup (Userid, countrylocation, mailconnecttype) VALUES ('No Userid Set', 0, 0);

-- The first view needs a row of that account that has not ended, the wizard gives it the new id.
INSERT INTO seller (username, site, Completed) VALUES ('No Userid Set', 'eBay', 0);

-- The sites whose categories can be imported.
INSERT INTO CategoryUpdate (siteId, categories_last_updated, category_total) VALUES (0, NULL, 0);
INSERT INTO CategoryUpdate (siteId, categories_last_updated, category_total) VALUES (2, NULL, 0);
INSERT INTO CategoryUpdate (siteId, categories_last_updated, category_total) VALUES (3, NULL, 0);
INSERT INTO CategoryUpdate (siteId, categories_last_updated, category_total) VALUES (15, NULL, 0);
